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
// before byte 35. Record 6 ends the header halfway: bytes 44-47 keep the
// file's.
#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

constexpr std::uint32_t kLastByteRead = 35;  // the high byte of the bits per sample

/// Records 1-5: the size and rate bytes, and what the samples are.
void readWavHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(access.workingFile, 1, 5);
  requireHeaderUpTo(access.workingFile, kLastByteRead);
  requireEightBitMono(bytes.text(8, 8) == "WAVEfmt " && bytes.number(20, 2) == 1 &&
                      bytes.number(22, 2) == 1 && bytes.number(26, 2) == 0 &&
                      bytes.number(34, 2) == 8);
  takeSizeAndRate(bytes, 4, 24, header);
}

/// Records 1-6; the fields are not changed.
void writeWavHeader(const FormatAccess& access, const HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const std::uint8_t middle =
      header.sizeMiddle > 1 ? static_cast<std::uint8_t>(header.sizeMiddle - 2)
                            : header.sizeMiddle;
  const std::string length =
      bytesText({header.sizeLow, middle, header.sizeHigh, header.sizeTop});
  const std::string rate = bytesText({header.rateLow, header.rateHigh, 0x00, 0x00});

  writeWholeRecord(workingFile, 1, "RIFF" + length);
  writeWholeRecord(workingFile, 2, "WAVEfmt ");
  writeWholeRecord(workingFile, 3, bytesText({0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}));
  writeWholeRecord(workingFile, 4, rate + rate);  // sample rate, bytes per second
  writeWholeRecord(workingFile, 5, bytesText({0x01, 0x00, 0x08, 0x00}) + "data");

  // The data length fills only the first half of record 6; the rest is the
  // first sample bytes, which go back as the file held them.
  workingFile.readRecord(6);
  const auto dataLength = workingFile.layOutFields({4});
  workingFile.storeField(dataLength[0], length);
  workingFile.writeRecord(6);
}

}  // namespace

const SoundFormat wavFormat{"RIFF", "MicroSoft WAV", 'W', readWavHeader, writeWavHeader};

}  // namespace pelatone
