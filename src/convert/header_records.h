// The records of a source header that a reader needs, taken from the
// source's first bytes: the reader takes every byte it looks at from them by
// its file offset. The checks a reader makes give, when they fail, the
// refusal with what they found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/refusal.h"
#include "convert/source_head.h"
#include "recordfile/record_file.h"

namespace pelatone {

class HeaderRecords {
 public:
  /// The most records a reader reads: a header lies within the first bytes.
  static constexpr std::int32_t maxRecords = RecordFile::headRecords;

  /// Records first to last of the source; at most maxRecords of them.
  /// Bytes the file does not hold read as zeros.
  HeaderRecords(const SourceHead& head, std::int32_t first, std::int32_t last);

  /// The byte at a file offset inside the records.
  std::uint8_t byte(std::uint32_t offset) const;
  /// The bytes from a file offset inside the records.
  std::string_view text(std::uint32_t offset, std::uint32_t count) const;
  /// The little-endian number of `count` bytes from a file offset.
  std::uint32_t number(std::uint32_t offset, std::uint32_t count) const;

 private:
  std::uint32_t start_;
  std::uint32_t end_;
  std::array<char, RecordFile::headBytes> bytes_{};
};

/// The refusal of a file that ends before the byte at lastOffset, the last
/// one its reader reads: zeros there would pass for header values.
std::optional<Refusal> refusalOfCutHeader(const SourceHead& head, std::uint32_t lastOffset);

/// The refusal of a source whose header says other samples than 8-bit mono
/// PCM, giving the checks that failed, joined; none when none failed.
std::optional<Refusal> refusalOfSamples(std::string_view failedChecks);

}  // namespace pelatone
