// Header bytes as the record file carries them: texts of one character per
// byte, any byte value included. Every number of a header is least
// significant byte first; the size and rate bytes of the header fields are
// put into a header and taken out of one (or out of a number) here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "convert/header_fields.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// A text of the bytes, in order.
inline std::string bytesText(std::initializer_list<std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) text += static_cast<char>(byte);
  return text;
}

/// The number's low `count` bytes, least significant first.
inline std::string numberBytes(std::uint32_t number, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>((number >> (8 * i)) & 0xFFu);
  return text;
}

/// sizeLow, sizeMiddle, sizeHigh, sizeTop: the size as a header holds it.
inline std::string sizeBytes(const HeaderFields& header) {
  return bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh, header.sizeTop});
}

/// rateLow, rateHigh: the rate as a header holds it.
inline std::string rateBytes(const HeaderFields& header) {
  return bytesText({header.rateLow, header.rateHigh});
}

/// Takes the size from its bytes in a header: four, or three for a header
/// whose size has three, which leaves sizeTop 0.
inline void takeSize(std::string_view bytes, HeaderFields& header) {
  const auto byteAt = [bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes.at(i)); };
  header.sizeLow = byteAt(0);
  header.sizeMiddle = byteAt(1);
  header.sizeHigh = byteAt(2);
  header.sizeTop = bytes.size() > 3 ? byteAt(3) : 0;
}

/// Takes the rate from its two bytes in a header.
inline void takeRate(std::string_view bytes, HeaderFields& header) {
  header.rateLow = static_cast<std::uint8_t>(bytes.at(0));
  header.rateHigh = static_cast<std::uint8_t>(bytes.at(1));
}

/// A header's bytes as its writer puts them together, held in place: a
/// header is written for every file, and none is longer than the records
/// the record file writes together.
class HeaderText {
 public:
  static constexpr std::size_t room = RecordFile::headBytes;

  HeaderText() = default;
  explicit HeaderText(std::string_view text) { *this += text; }

  HeaderText& operator+=(std::string_view text) {
    if (text.size() > room - size_) throw std::length_error("a header longer than its room");
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += text.size();
    return *this;
  }
  /// Fills up to `size` bytes with `fill`.
  void padTo(std::size_t size, char fill) {
    if (size > room) throw std::length_error("a header longer than its room");
    if (size > size_) std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(size_),
                                bytes_.begin() + static_cast<std::ptrdiff_t>(size), fill);
    size_ = std::max(size_, size);
  }
  operator std::string_view() const { return std::string_view(bytes_.data(), size_); }

 private:
  std::array<char, room> bytes_{};
  std::size_t size_ = 0;
};

/// Writes the bytes as whole records from record `first` on, in increasing
/// order: each through one view of eight bytes.
inline void writeWholeRecords(RecordFile& file, std::int32_t first, std::string_view bytes) {
  constexpr auto length = static_cast<std::size_t>(RecordFile::recordLength);
  for (std::size_t at = 0; at < bytes.size(); at += length) {
    const FieldView record = file.layOutField(RecordFile::recordLength);
    file.storeField(record, bytes.substr(at, length));
    file.writeRecord(first + static_cast<std::int32_t>(at / length));
  }
}

}  // namespace pelatone
