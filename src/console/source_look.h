// A look at the source of a copy before anything is copied, in the
// program's terms: the console shows the source it copies (or is about to
// have copied) to the look, which accepts it or refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pelatone::console {

/// The source as the look sees it.
class LookedSource {
 public:
  /// Its first bytes, read once (as many as the longest sound header).
  virtual std::span<const std::uint8_t> head() const = 0;
  /// Its length when it was opened.
  virtual std::uint64_t length() const = 0;
  /// Up to bytes.size() bytes from the offset, in one read; how many came,
  /// or nothing when the read failed or the offset lies beyond what a DOS
  /// position reaches.
  virtual std::optional<std::size_t> readAt(std::uint64_t offset,
                                            std::span<std::uint8_t> bytes) = 0;

 protected:
  ~LookedSource() = default;
};

/// What looks at a source; a source it does not accept is not copied.
class SourceLook {
 public:
  virtual bool accepts(LookedSource& source) = 0;

 protected:
  ~SourceLook() = default;
};

}  // namespace pelatone::console
