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
// 8-bit block at offset 26 (offset word 26, block type 1, pack type 0),
// that ends before byte 31, or that holds more blocks behind the first
// (voc_blocks.h): the header can carry one. The writer refuses a size of
// 16 MiB or more, which the three bytes of the block length cannot hold.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "convert/header_bytes.h"
#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/shown_bytes.h"
#include "convert/sound_formats.h"
#include "convert/voc_blocks.h"
#include "errors/failure.h"

namespace pelatone {

namespace {

// The fixed fields, in the order of the layout. The reader requires the
// ones that say where the sound block is and what its samples are.
constexpr std::string_view kSignature = "Creative Voice File";
constexpr std::uint32_t kEndOfText = 0x1A;
constexpr std::uint32_t kFirstBlockOffset = 26;
constexpr std::uint32_t kVersion = 0x010A;  // 1.10
constexpr std::uint32_t kCheckWord = 0x1129;
static_assert(kCheckWord == ((~kVersion + 0x1234) & 0xFFFF),
              "the check word is the complement of the version plus 1234h");
constexpr std::uint32_t kSoundDataBlock = 1;
constexpr std::uint32_t kEightBitUnpacked = 0;

constexpr int kHighestRate = 65535;  // what two rate bytes hold
constexpr std::uint32_t kLastByteRead = 31;  // the pack type
constexpr int kTimeConstantClock = 1000000;  // rate = clock / (256 - t)

/// The rate of a time constant: one of three bands, open at both ends and
/// tested in this order, or else clock / (256 - t) to the nearest whole
/// number, halves to the even one, and at most kHighestRate.
int rateOfTimeConstant(std::uint8_t timeConstant) {
  if (timeConstant > 150 && timeConstant < 180) return 11000;
  if (timeConstant > 200 && timeConstant < 220) return 22000;
  if (timeConstant > 35 && timeConstant < 75) return 5500;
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
  // The distance falls as d nears clock / rate from either side, so the
  // nearest d is one of the two whole numbers beside it (kept within 1 to
  // 256); of the two, the larger d is the lower t.
  if (rate <= 0) return 0;
  const std::int64_t below = std::clamp<std::int64_t>(kTimeConstantClock / rate, 1, 256);
  const std::int64_t above = std::min<std::int64_t>(below + 1, 256);
  const auto missOf = [rate](std::int64_t divisor) {
    const std::int64_t miss = kTimeConstantClock - std::int64_t{rate} * divisor;
    return miss < 0 ? -miss : miss;
  };
  const bool aboveIsNearer = missOf(above) * below <= missOf(below) * above;
  return static_cast<std::uint8_t>(256 - (aboveIsNearer ? above : below));
}

/// Records 3-4: the offset word at 20-21, the block type at 26 and the pack
/// type at 31; then the heads of the blocks behind the first.
std::optional<Refusal> refuseVoc(const SourceHead& head) {
  if (std::optional<Refusal> cut = refusalOfCutHeader(head, kLastByteRead)) return cut;
  const HeaderRecords bytes(head, 3, 4);
  std::vector<std::string> failed;
  if (const std::uint32_t offset = bytes.number(20, 2); offset != kFirstBlockOffset)
    failed.push_back("first block at byte " + std::to_string(offset) + ", not 26");
  if (const std::uint8_t type = bytes.byte(26); type != kSoundDataBlock)
    failed.push_back("first block of type " + std::to_string(type) + ", not 1");
  if (const std::uint8_t pack = bytes.byte(31); pack != kEightBitUnpacked)
    failed.push_back("first block packed (pack type " + std::to_string(pack) + ")");
  if (!failed.empty()) return refusalOfSamples(joinedChecks(failed));
  if (const std::optional<std::uint32_t> blocks = soundBlocksBeyondOne(head, bytes.number(27, 3)))
    return Refusal{kNotEightBitMono, "a VOC of " + std::to_string(*blocks) +
                                         " sound blocks; make it one: sox IN.VOC OUT.VOC"};
  return std::nullopt;
}

/// Record 4: size bytes 27-29 and the time constant t at 30, kept in
/// vocTimeConstant for a VOC target.
void readVocHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(*access.head, 4, 4);
  takeSize(bytes.text(27, 3), header);
  const std::uint8_t timeConstant = bytes.byte(30);
  header.vocTimeConstant = timeConstant;
  setRateBytes(header, static_cast<float>(rateOfTimeConstant(timeConstant)));
}

/// A size of 16 MiB or more, which the block length cannot hold.
std::optional<Refusal> refuseVocTarget(const HeaderFields& header) {
  if (header.sizeTop == 0) return std::nullopt;
  const std::uint32_t size = std::uint32_t{header.sizeTop} << 24 |
                             std::uint32_t{header.sizeHigh} << 16 |
                             std::uint32_t{header.sizeMiddle} << 8 | header.sizeLow;
  return Refusal{kTooLargeForVoc,
                 "a size of " + std::to_string(size) + " bytes, 16777215 at most"};
}

/// Records 1-4; the time constant is vocTimeConstant when set, else the one
/// nearest the rate. A size of 16 MiB or more is refused before anything is
/// written. The fields are not changed.
void writeVocHeader(const FormatAccess& access, const HeaderFields& header) {
  raiseIfRefused(refuseVocTarget(header));
  const std::uint8_t timeConstant = header.vocTimeConstant.value_or(
      nearestTimeConstant(header.rateHigh * 256 + header.rateLow));

  HeaderText bytes(kSignature);                //  0
  bytes += numberBytes(kEndOfText, 1);         // 19
  bytes += numberBytes(kFirstBlockOffset, 2);  // 20
  bytes += numberBytes(kVersion, 2);           // 22
  bytes += numberBytes(kCheckWord, 2);         // 24
  bytes += numberBytes(kSoundDataBlock, 1);    // 26: block type
  bytes += sizeBytes(header).substr(0, 3);     // 27: block length
  bytes += numberBytes(timeConstant, 1);       // 30
  bytes += numberBytes(kEightBitUnpacked, 1);  // 31: pack type
  writeWholeRecords(access.workingFile, 1, bytes);
}

}  // namespace

const SoundFormat vocFormat{"Crea",          "Creative Labs VOC", 'V', ".VOC", refuseVoc,
                            readVocHeader,   refuseVocTarget,     writeVocHeader};

}  // namespace pelatone
