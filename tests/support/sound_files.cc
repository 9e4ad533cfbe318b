/*
 * Builds small sound files in memory, header fields first and then a ramp of sample bytes. Numbers
 * of several bytes go in with the lowest byte first, the wider writers resting on put16.
 */
#include "support/sound_files.h"

namespace pelatone::testing {
namespace {

void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// 0x012345 becomes 45 23 01.
void put24(Bytes& b, std::uint32_t v) {
  put16(b, v);
  b.push_back(static_cast<std::uint8_t>(v >> 16));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v);
  put16(b, v >> 16);
}
// The cast wraps the ramp at 256: sample 18 is 254, sample 19 is 5.
void samplesInto(Bytes& b, std::uint32_t samples) {
  for (std::uint32_t i = 0; i < samples; ++i) b.push_back(static_cast<std::uint8_t>(0x80 + i * 7));
}

}  // namespace

Bytes wavFile(std::uint32_t rate, std::uint32_t samples) {
  Bytes b;
  put(b, "RIFF");
  // The size leaves out the first 8 bytes: 100 samples give 136 in a file of 144.
  put32(b, 36 + samples);
  put(b, "WAVEfmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, 1);
  put32(b, rate);
  put32(b, rate);
  put16(b, 1);
  put16(b, 8);
  put(b, "data");
  put32(b, samples);
  samplesInto(b, samples);
  return b;
}

Bytes vocFile(std::uint8_t timeConstant, std::uint32_t samples) {
  Bytes b;
  put(b, "Creative Voice File");
  b.push_back(0x1A);
  put16(b, 26);
  put16(b, 0x010A);
  put16(b, 0x1129);
  b.push_back(1);
  // The block length also counts the two bytes before the samples.
  put24(b, samples + 2);
  b.push_back(timeConstant);
  b.push_back(0);
  samplesInto(b, samples);
  b.push_back(0);  // terminator block
  return b;
}

Bytes sndFile(std::uint16_t rate, std::uint32_t samples) {
  Bytes b;
  put(b, "SOUND");
  b.push_back(0x1A);
  put16(b, 0);
  put32(b, samples);
  put32(b, 0);
  put32(b, samples);
  put16(b, rate);
  put16(b, 0);
  put16(b, 10);
  put16(b, 4);
  put(b, "Test sound  ");
  // The fields so far take 40 bytes; zeros fill the rest.
  b.resize(128, 0);
  samplesInto(b, samples);
  return b;
}

Bytes rawFile(std::uint32_t samples) {
  Bytes b;
  samplesInto(b, samples);
  return b;
}

}  // namespace pelatone::testing
