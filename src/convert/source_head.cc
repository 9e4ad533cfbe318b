/*
 * Keeps a bounded copy of a source's first bytes and passes reads at other offsets to the attached
 * reader.
 */
#include "convert/source_head.h"

#include <algorithm>

namespace pelatone {

SourceHead::SourceHead(std::span<const std::uint8_t> first, std::uint64_t length)
    : size_(std::min(first.size(), room)), length_(length) {
  std::copy_n(first.begin(), size_, bytes_.begin());
}

std::int64_t SourceHead::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  const std::int64_t moved = further_ ? further_->readAt(offset, bytes) : -1;
  // Stays set even when a later read succeeds.
  if (moved < 0) readFailed_ = true;
  return moved;
}

}  // namespace pelatone
