/*
 * Copies a run of 8-byte records into the object at construction, then answers by file offset,
 * taking off the offset of the first record held. Later reads through the working file therefore
 * do not disturb bytes already taken. The free functions turn a failed header condition, or a file
 * that is too short, into the kNotEightBitMono failure.
 */
#include "convert/header_records.h"

#include <algorithm>
#include <stdexcept>

#include "errors/failure.h"

namespace pelatone {

HeaderRecords::HeaderRecords(RecordFile& workingFile, std::int32_t first, std::int32_t last)
    : start_(static_cast<std::uint32_t>(first - 1) * RecordFile::recordLength) {
  const FieldView whole = workingFile.layOutField(RecordFile::recordLength);
  // Tested before the first copy, since bytes_ has a fixed size. The run is inclusive: records 2
  // to 3 are two records though last - first is 1, hence >=.
  if (last - first >= maxRecords) throw std::length_error("a header reader reads too many records");
  for (std::int32_t n = first; n <= last; ++n) {
    workingFile.readRecord(n);
    // The whole-record view shows all 8 bytes: a copy of that fixed size.
    const std::string_view record = workingFile.fieldBytes(whole);
    std::copy_n(record.data(), RecordFile::recordLength,
                bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += RecordFile::recordLength;
  }
}

std::uint8_t HeaderRecords::byte(std::uint32_t offset) const {
  // The subtraction is unsigned, so an offset before start_ wraps to a huge value and fails the
  // same test as one past the end. With records 2-3, start_ is 8 and offset 20 becomes index 12.
  const std::size_t at = offset - start_;
  if (at >= size_) throw std::out_of_range("a header byte beyond the records read");
  return static_cast<std::uint8_t>(bytes_[at]);
}

std::string_view HeaderRecords::text(std::uint32_t offset, std::uint32_t count) const {
  return bytes().substr(offset - start_, count);
}

std::uint32_t HeaderRecords::number(std::uint32_t offset, std::uint32_t count) const {
  std::uint32_t value = 0;
  // Goes from the highest byte down, so the first byte in the file ends up lowest: 10h 27h gives
  // 0x27, then 0x2710.
  for (std::uint32_t i = count; i > 0; --i) value = value << 8 | byte(offset + i - 1);
  return value;
}

void requireEightBitMono(bool holds) {
  if (!holds) raise(kNotEightBitMono);
}

void requireHeaderUpTo(RecordFile& workingFile, std::uint32_t lastOffset) {
  // Offsets count from 0: a last offset of 21 needs 22 bytes.
  requireEightBitMono(workingFile.headLength() > lastOffset);
}

}  // namespace pelatone
