// MicroSoft WAV: a RIFF file of 8-bit mono PCM. The header is 44 bytes,
// records 1 to 6; numbers are least significant byte first.
//
//   offset  bytes  value
//        0      4  "RIFF", the tag
//        4      4  RIFF length: sizeLow, sizeMiddle (less 2 when 2 or more),
//                  sizeHigh, sizeTop
//        8      4  "WAVE"
//       12      4  "fmt "
//       16      4  16, the length of the format chunk
//       20      2  1, PCM
//       22      2  1 channel
//       24      4  sample rate: rateLow, rateHigh, 0, 0
//       28      4  bytes per second: the same four bytes
//       32      2  1 byte per sample
//       34      2  8 bits per sample
//       36      4  "data"
//       40      4  data length: the same four bytes as the RIFF length
//
// The reader takes the size from bytes 4-7 and the rate from bytes 24-25,
// and refuses a file whose form, format tag, channels, rate above 65535 Hz
// or bits per sample say other samples than 8-bit mono PCM, or that ends
// before byte 35, naming each check that failed. Record 6 ends the header
// halfway: bytes 44-47 keep the file's.
#include <string>
#include <string_view>
#include <vector>

#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/shown_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

// What says the samples are 8-bit mono PCM: the writer writes it, the
// reader requires it.
constexpr std::string_view kFormAndFormatChunk = "WAVEfmt ";
constexpr std::uint32_t kPcm = 1;
constexpr std::uint32_t kOneChannel = 1;
constexpr std::uint32_t kEightBits = 8;
// Written only: the length of the format chunk and the bytes per sample.
constexpr std::uint32_t kFormatChunkLength = 16;
constexpr std::uint32_t kOneBytePerSample = 1;

constexpr std::uint32_t kLastByteRead = 35;  // the high byte of the bits per sample

/// The format tag as the refusal names it.
std::string formatTagName(std::uint32_t tag) {
  switch (tag) {
    case 3: return "32-bit float (format tag 3)";
    case 6: return "A-law (format tag 6)";
    case 7: return "\u00B5-law (format tag 7)";
    case 0xFFFE: return "extensible (format tag FFFEh)";
    default: return "format tag " + shownNumber(tag) + ", not PCM";
  }
}

/// Records 1-5: the form, the format chunk and what it says of the samples.
std::optional<Refusal> refuseWav(const SourceHead& head) {
  if (std::optional<Refusal> cut = refusalOfCutHeader(head, kLastByteRead)) return cut;
  const HeaderRecords bytes(head, 1, 5);
  std::vector<std::string> failed;
  if (bytes.text(8, 4) != kFormAndFormatChunk.substr(0, 4))
    failed.push_back("form " + shownBytes(bytes.text(8, 4)) + ", not WAVE");
  else if (bytes.text(12, 4) != kFormAndFormatChunk.substr(4))
    failed.push_back(shownBytes(bytes.text(12, 4)) + " at byte 12, not the format chunk");
  else {
    if (const std::uint32_t tag = bytes.number(20, 2); tag != kPcm)
      failed.push_back(formatTagName(tag));
    if (const std::uint32_t bits = bytes.number(34, 2); bits != kEightBits)
      failed.push_back(std::to_string(bits) + " bits per sample");
    if (const std::uint32_t channels = bytes.number(22, 2); channels != kOneChannel)
      failed.push_back(std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
    if (bytes.number(26, 2) != 0)
      failed.push_back("a rate of " + std::to_string(bytes.number(24, 4)) +
                       " Hz, above 65535");
  }
  std::string cause = joinedChecks(failed);
  // sox keeps A-law and u-law at 8 bits, so the screen's sox line alone
  // gives the same file again.
  if (const std::uint32_t tag = bytes.number(20, 2); !failed.empty() && (tag == 6 || tag == 7))
    cause += "; make it PCM: sox IN.WAV -b 8 -e unsigned -c 1 -r 22050 OUT.WAV";
  return refusalOfSamples(cause);
}

/// Records 1 and 4: the size and rate bytes.
void readWavHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(*access.head, 1, 4);
  takeSize(bytes.text(4, 4), header);
  takeRate(bytes.text(24, 2), header);
}

/// Records 1-6; the fields are not changed.
void writeWavHeader(const FormatAccess& access, const HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  // Both lengths carry the middle size byte 2 less from 2 on.
  std::string length = sizeBytes(header);
  if (header.sizeMiddle > 1) length[1] = static_cast<char>(header.sizeMiddle - 2);
  const std::string rate = rateBytes(header) + numberBytes(0, 2);

  HeaderText bytes("RIFF");                     //  0: tag
  bytes += length;                              //  4: RIFF length
  bytes += kFormAndFormatChunk;                 //  8
  bytes += numberBytes(kFormatChunkLength, 4);  // 16
  bytes += numberBytes(kPcm, 2);                // 20: format tag
  bytes += numberBytes(kOneChannel, 2);         // 22: channels
  bytes += rate;                                // 24: sample rate
  bytes += rate;                                // 28: bytes per second
  bytes += numberBytes(kOneBytePerSample, 2);   // 32: block alignment
  bytes += numberBytes(kEightBits, 2);          // 34: bits per sample
  bytes += "data";                              // 36
  writeWholeRecords(workingFile, 1, bytes);

  // The data length (offset 40) fills only the first half of record 6; the
  // rest is the first sample bytes, which go back as the file held them.
  workingFile.readRecord(6);
  const FieldView dataLength = workingFile.layOutField(4);
  workingFile.storeField(dataLength, length);
  workingFile.writeRecord(6);
}

}  // namespace

const SoundFormat wavFormat{"RIFF",        "MicroSoft WAV", 'W', ".WAV", refuseWav, readWavHeader,
                            nullptr,       writeWavHeader};

}  // namespace pelatone
