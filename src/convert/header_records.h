// The records of a source header that a reader needs, read together: the
// reader takes every byte it looks at from them by its file offset, and
// refuses a file that ends before the last byte it reads.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "recordfile/record_file.h"

namespace pelatone {

class HeaderRecords {
 public:
  /// The most records a reader reads: a header lies within the records the
  /// record file reads together.
  static constexpr std::int32_t maxRecords = RecordFile::headRecords;

  /// Reads records first to last of the working file, in increasing order;
  /// at most maxRecords of them.
  HeaderRecords(RecordFile& workingFile, std::int32_t first, std::int32_t last);

  /// The byte at a file offset inside the records read.
  std::uint8_t byte(std::uint32_t offset) const;
  /// The bytes from a file offset inside the records read.
  std::string_view text(std::uint32_t offset, std::uint32_t count) const;
  /// The little-endian number of `count` bytes from a file offset.
  std::uint32_t number(std::uint32_t offset, std::uint32_t count) const;

 private:
  std::string_view bytes() const { return std::string_view(bytes_.data(), size_); }

  std::uint32_t start_;
  // Held in the object: a header is read for every file.
  std::array<char, RecordFile::headBytes> bytes_{};
  std::size_t size_ = 0;
};

/// Raises the refusal of a source whose header does not describe 8-bit mono
/// PCM (or that ends inside it) unless the condition holds.
void requireEightBitMono(bool holds);

/// Refuses a file that ends before the byte at lastOffset, the last one its
/// reader reads: the record file gives zeros there, which would pass for
/// header values.
void requireHeaderUpTo(RecordFile& workingFile, std::uint32_t lastOffset);

}  // namespace pelatone
