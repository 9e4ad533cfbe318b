// A source's first bytes and its length, as one read gave them, which every
// header reader reads from; and reads of a few bytes further on, for the
// block heads of a VOC. The bytes come from the copy's read of its source
// before anything is copied, or from the working file's read of its head.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "recordfile/record_file.h"

namespace pelatone {

/// Reads of the source beyond its first bytes.
class FurtherBytes {
 public:
  /// Reads up to bytes.size() bytes from the offset; gives how many came (0
  /// at the end), or -1 when the read failed and nothing can be told.
  virtual std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;

 protected:
  ~FurtherBytes() = default;
};

class SourceHead {
 public:
  /// The most bytes held: those of the longest header.
  static constexpr std::size_t room = RecordFile::headBytes;

  SourceHead() = default;
  /// Holds the first bytes (at most room of them) of a file of `length`.
  SourceHead(std::span<const std::uint8_t> first, std::uint64_t length);

  std::string_view bytes() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), size_);
  }
  /// The same bytes, as bytes.
  std::span<const std::uint8_t> rawBytes() const { return {bytes_.data(), size_}; }
  /// The file's length, as its open found it.
  std::uint64_t length() const { return length_; }

  /// Where reads beyond the first bytes go; none when nothing more can be
  /// read.
  void readFurtherWith(FurtherBytes* further) { further_ = further; }
  /// Up to bytes.size() bytes from the offset, as readAt gives them; -1
  /// when there is nothing to read them with, or the read failed.
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  /// True once a read further on has failed: what it would have told is
  /// not known.
  bool readFailed() const { return readFailed_; }

 private:
  std::array<std::uint8_t, room> bytes_{};
  std::size_t size_ = 0;
  std::uint64_t length_ = 0;
  FurtherBytes* further_ = nullptr;
  mutable bool readFailed_ = false;
};

}  // namespace pelatone
