// Writes a short sine tone as an 8-bit mono PCM WAV file: the sample the
// demonstration converts. Usage: make_tone FILE [RATE] [SECONDS]
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// Lowest byte first: 11025 (0x2B11) becomes 11 2B 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The terminating zero is not written.
void putText(std::vector<std::uint8_t>& out, const char* text) {
  while (*text) out.push_back(static_cast<std::uint8_t>(*text++));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_tone FILE [RATE] [SECONDS]\n";
    return 2;
  }
  const std::uint32_t rate = argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : 11025;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 1.0;
  // The fraction is cut off: 11025 at 0.5 s gives 5512 samples.
  const auto samples = static_cast<std::uint32_t>(rate * seconds);

  std::vector<std::uint8_t> wav;
  putText(wav, "RIFF");
  // The 44-byte header less the 8 bytes up to and including this field, plus the samples: 11061
  // for the defaults.
  put32(wav, 36 + samples);
  putText(wav, "WAVEfmt ");
  put32(wav, 16);
  put16(wav, 1);     // PCM
  put16(wav, 1);     // mono
  put32(wav, rate);
  put32(wav, rate);  // one byte a sample
  put16(wav, 1);
  put16(wav, 8);
  putText(wav, "data");
  put32(wav, samples);
  const double pi = std::acos(-1.0);
  // Unsigned 8-bit samples rest at 128; a swing of 100 keeps them within 28 to 228. At 11025 a
  // period of the 440 Hz tone takes about 25 samples.
  for (std::uint32_t i = 0; i < samples; ++i)
    wav.push_back(static_cast<std::uint8_t>(128 + 100 * std::sin(2 * pi * 440.0 * i / rate)));

  // The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  return 0;
}
