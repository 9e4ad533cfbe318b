/*
 * Copies the wanted records of a source's first bytes into a zero-filled buffer and serves them by
 * file offset. The constructor fixes the half-open range from start_ to end_, and the accessors
 * test against it before they subtract start_. Since a short file reads as zeros here,
 * refusalOfCutHeader is what tells missing bytes from real ones.
 */
#include "convert/header_records.h"

#include <algorithm>
#include <stdexcept>

namespace pelatone {

HeaderRecords::HeaderRecords(const SourceHead& head, std::int32_t first, std::int32_t last)
    : start_(static_cast<std::uint32_t>(first - 1) * RecordFile::recordLength),
      end_(static_cast<std::uint32_t>(last) * RecordFile::recordLength) {
  if (first < 1 || last - first >= maxRecords || end_ > RecordFile::headBytes)
    throw std::length_error("a header reader reads too many records");
  const std::string_view held = head.bytes();
  // A file that ends before start_ would make the unsigned count below wrap around; the buffer
  // then simply stays zero.
  if (held.size() > start_)
    std::copy_n(held.begin() + start_, std::min<std::size_t>(held.size(), end_) - start_,
                bytes_.begin());
}

std::uint8_t HeaderRecords::byte(std::uint32_t offset) const {
  if (offset < start_ || offset >= end_)
    throw std::out_of_range("a header byte beyond the records read");
  return static_cast<std::uint8_t>(bytes_[offset - start_]);
}

// The view points into this object's buffer and must not outlive it.
std::string_view HeaderRecords::text(std::uint32_t offset, std::uint32_t count) const {
  if (offset < start_ || offset + count > end_)
    throw std::out_of_range("header bytes beyond the records read");
  return std::string_view(bytes_.data() + (offset - start_), count);
}

std::uint32_t HeaderRecords::number(std::uint32_t offset, std::uint32_t count) const {
  std::uint32_t value = 0;
  // Runs from the last byte down, so the first ends lowest: 44 AC gives 0xAC44, 44100.
  for (std::uint32_t i = count; i > 0; --i) value = value << 8 | byte(offset + i - 1);
  return value;
}

std::optional<Refusal> refusalOfCutHeader(const SourceHead& head, std::uint32_t lastOffset) {
  if (head.bytes().size() > lastOffset) return std::nullopt;
  return Refusal{kNotEightBitMono,
                 "the file ends at " + std::to_string(head.bytes().size()) +
                     " bytes, inside its header"};
}

std::optional<Refusal> refusalOfSamples(std::string_view failedChecks) {
  if (failedChecks.empty()) return std::nullopt;
  return Refusal{kNotEightBitMono, std::string(failedChecks)};
}

}  // namespace pelatone
