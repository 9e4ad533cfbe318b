// Creative Labs VOC: one sound data block of 8-bit unpacked samples. The
// header is 32 bytes, records 1 to 4; numbers are least significant byte
// first.
//
//   offset  bytes  value
//        0     19  "Creative Voice File", its first four bytes the tag
//       19      1  1Ah, the end-of-text mark behind the signature
//       20      2  26, the offset of the first block
//       22      2  0Ah 01h, version 1.10
//       24      2  1129h, the check word: the complement of the version
//                  plus 1234h
//       26      1  1, block type sound data
//       27      3  block length: sizeLow, sizeMiddle, sizeHigh
//       30      1  time constant, the code of the sample rate
//       31      1  0, pack type 8-bit unpacked
//
// The reader takes the size from bytes 27-29 and the rate from the time
// constant at byte 30; it assumes the first block at offset 26.
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

constexpr int kHighestRate = 65535;  // what two rate bytes hold

/// 1000000 / (256 - t) to the nearest whole number, halves to the even one,
/// and at most kHighestRate.
int rateOfTimeConstant(std::uint8_t timeConstant) {
  const int divisor = 256 - timeConstant;
  int rate = 1000000 / divisor;
  const int twiceRest = 2 * (1000000 % divisor);
  if (twiceRest > divisor || (twiceRest == divisor && rate % 2 != 0)) ++rate;
  return rate > kHighestRate ? kHighestRate : rate;
}

/// The time constant for a rate high byte; each test sees the value the
/// one before it left.
std::uint8_t timeConstantFor(std::uint8_t rateHigh) {
  std::uint8_t t = rateHigh;
  if (t > 40 && t < 50) t = 173;  // about 11 kHz
  if (t > 80 && t < 90) t = 211;  // about 22 kHz
  if (t > 10 && t < 25) t = 56;   // about 5.5 kHz
  return t;
}

/// Record 4: size bytes 27-29 and the time constant t at byte 30, mapped to a
/// rate by three bands; outside them the rate is 1000000 / (256 - t), at
/// most 65535, and t is kept in vocTimeConstant.
void readVocHeader(const FormatAccess& access, HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const auto blockBytes = workingFile.layOutFields({3, 1, 1, 1, 1});
  workingFile.readRecord(4);
  header.sizeLow = textByte(workingFile.fieldText(blockBytes[1]));
  header.sizeMiddle = textByte(workingFile.fieldText(blockBytes[2]));
  header.sizeHigh = textByte(workingFile.fieldText(blockBytes[3]));
  const std::uint8_t timeConstant = textByte(workingFile.fieldText(blockBytes[4]));

  // Bands open at both ends, tested in this order.
  header.vocTimeConstant.reset();
  if (timeConstant > 150 && timeConstant < 180) {  // 11000 Hz
    header.rateLow = 0xF8;
    header.rateHigh = 0x2A;
  } else if (timeConstant > 200 && timeConstant < 220) {  // 22000 Hz
    header.rateLow = 0xF0;
    header.rateHigh = 0x55;
  } else if (timeConstant > 35 && timeConstant < 75) {  // 5500 Hz
    header.rateLow = 0x7C;
    header.rateHigh = 0x15;
  } else {
    // The VOC format's own relation; the time constant itself is carried, so
    // that a VOC target writes it back unchanged.
    const int rate = rateOfTimeConstant(timeConstant);
    header.rateLow = static_cast<std::uint8_t>(rate & 0xFF);
    header.rateHigh = static_cast<std::uint8_t>(rate >> 8);
    header.vocTimeConstant = timeConstant;
  }
}

/// Records 1-4; the time constant is vocTimeConstant when set, else made
/// from rateHigh. The fields are not changed.
void writeVocHeader(const FormatAccess& access, const HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const std::uint8_t timeConstant =
      header.vocTimeConstant.value_or(timeConstantFor(header.rateHigh));
  writeWholeRecord(workingFile, 1, "Creative");
  writeWholeRecord(workingFile, 2, " Voice F");
  writeWholeRecord(workingFile, 3, "ile" + bytesText({0x1A, 0x1A, 0x00, 0x0A, 0x01}));
  writeWholeRecord(workingFile, 4,
                   bytesText({0x29, 0x11, 0x01, header.sizeLow, header.sizeMiddle,
                              header.sizeHigh, timeConstant, 0x00}));
}

}  // namespace

const SoundFormat vocFormat{"Crea", "Creative Labs VOC", 'V', readVocHeader, writeVocHeader};

}  // namespace pelatone
