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
// constant at byte 30. It refuses a file whose first block is not a plain
// 8-bit block at offset 26 (offset word 26, block type 1, pack type 0), or
// that ends before byte 31. The writer refuses a size of 16 MiB or more,
// which the three bytes of the block length cannot hold.
#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"
#include "errors/failure.h"

namespace pelatone {

namespace {

constexpr int kHighestRate = 65535;  // what two rate bytes hold
constexpr std::uint32_t kLastByteRead = 31;  // the pack type
constexpr int kTimeConstantClock = 1000000;  // rate = clock / (256 - t)

/// clock / (256 - t) to the nearest whole number, halves to the even one,
/// and at most kHighestRate.
int rateOfTimeConstant(std::uint8_t timeConstant) {
  const int divisor = 256 - timeConstant;
  int rate = kTimeConstantClock / divisor;
  const int twiceRest = 2 * (kTimeConstantClock % divisor);
  if (twiceRest > divisor || (twiceRest == divisor && rate % 2 != 0)) ++rate;
  return rate > kHighestRate ? kHighestRate : rate;
}

/// The time constant t whose rate 1000000 / (256 - t) is nearest the rate;
/// of two equally near, the lower. The distances are compared exactly, as
/// |1000000 - rate * d| / d for d = 256 - t.
std::uint8_t nearestTimeConstant(int rate) {
  const auto missOf = [rate](std::int64_t divisor) {
    const std::int64_t miss = kTimeConstantClock - rate * divisor;
    return miss < 0 ? -miss : miss;
  };
  int best = 0;
  std::int64_t bestMiss = missOf(256);
  for (int t = 1; t <= 255; ++t) {
    const std::int64_t divisor = 256 - t;
    const std::int64_t miss = missOf(divisor);
    if (miss * (256 - best) < bestMiss * divisor) {
      best = t;
      bestMiss = miss;
    }
  }
  return static_cast<std::uint8_t>(best);
}

/// Records 3-4: the offset word at 20-21, the block type at 26, size bytes
/// 27-29, the time constant t at 30 and the pack type at 31. t is mapped to
/// a rate by three bands; outside them the rate is 1000000 / (256 - t), at
/// most 65535. t itself is kept in vocTimeConstant for a VOC target.
void readVocHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(access.workingFile, 3, 4);
  requireHeaderUpTo(access.workingFile, kLastByteRead);
  requireEightBitMono(bytes.number(20, 2) == 26 && bytes.byte(26) == 1 && bytes.byte(31) == 0);
  header.sizeLow = bytes.byte(27);
  header.sizeMiddle = bytes.byte(28);
  header.sizeHigh = bytes.byte(29);
  header.sizeTop = 0;  // a block length has three bytes
  const std::uint8_t timeConstant = bytes.byte(30);
  header.vocTimeConstant = timeConstant;

  // Bands open at both ends, tested in this order.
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
    const int rate = rateOfTimeConstant(timeConstant);
    header.rateLow = static_cast<std::uint8_t>(rate & 0xFF);
    header.rateHigh = static_cast<std::uint8_t>(rate >> 8);
  }
}

/// Records 1-4; the time constant is vocTimeConstant when set, else the one
/// nearest the rate. A size of 16 MiB or more is refused before anything is
/// written. The fields are not changed.
void writeVocHeader(const FormatAccess& access, const HeaderFields& header) {
  if (header.sizeTop != 0) raise(kTooLargeForVoc);
  RecordFile& workingFile = access.workingFile;
  const std::uint8_t timeConstant = header.vocTimeConstant.value_or(
      nearestTimeConstant(header.rateHigh * 256 + header.rateLow));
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
