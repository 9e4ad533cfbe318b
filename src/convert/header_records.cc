#include "convert/header_records.h"

#include "errors/failure.h"

namespace pelatone {

HeaderRecords::HeaderRecords(RecordFile& workingFile, std::int32_t first, std::int32_t last)
    : start_(static_cast<std::uint32_t>(first - 1) * RecordFile::recordLength) {
  const auto whole = workingFile.layOutFields({RecordFile::recordLength});
  if (last >= first)
    bytes_.reserve(static_cast<std::size_t>(last - first + 1) * RecordFile::recordLength);
  for (std::int32_t n = first; n <= last; ++n) {
    workingFile.readRecord(n);
    bytes_ += workingFile.fieldText(whole[0]);
  }
}

std::uint8_t HeaderRecords::byte(std::uint32_t offset) const {
  return static_cast<std::uint8_t>(bytes_.at(offset - start_));
}

std::string_view HeaderRecords::text(std::uint32_t offset, std::uint32_t count) const {
  return std::string_view(bytes_).substr(offset - start_, count);
}

std::uint32_t HeaderRecords::number(std::uint32_t offset, std::uint32_t count) const {
  std::uint32_t value = 0;
  for (std::uint32_t i = count; i > 0; --i) value = value << 8 | byte(offset + i - 1);
  return value;
}

void requireEightBitMono(bool holds) {
  if (!holds) raise(kNotEightBitMono);
}

void requireHeaderUpTo(RecordFile& workingFile, std::uint32_t lastOffset) {
  requireEightBitMono(workingFile.headLength() > lastOffset);
}

}  // namespace pelatone
