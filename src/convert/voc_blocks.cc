#include "convert/voc_blocks.h"

#include <array>

namespace pelatone {

namespace {

constexpr std::uint64_t kFirstBlockEnd = 30;  // the end of the first block's own fields
constexpr std::uint8_t kTerminator = 0;
constexpr std::uint8_t kLastBlockType = 9;
constexpr std::size_t kBlockHead = 4;  // the type and the three-byte length

}  // namespace

std::optional<std::uint32_t> soundBlocksBeyondOne(const SourceHead& head,
                                                  std::uint32_t firstLength) {
  const std::uint64_t end = head.length();
  std::uint64_t at = kFirstBlockEnd + firstLength;
  // The file ends at the first block, or holds only its terminator.
  if (end <= at || end - at <= 1) return std::nullopt;
  std::uint32_t blocks = 1;
  for (;;) {
    std::array<std::uint8_t, kBlockHead> blockHead{};
    const std::int64_t moved = head.readAt(at, blockHead);
    if (moved <= 0) return std::nullopt;
    if (blockHead[0] == kTerminator) return blocks > 1 ? std::optional(blocks) : std::nullopt;
    if (blockHead[0] > kLastBlockType || static_cast<std::size_t>(moved) < kBlockHead)
      return std::nullopt;
    const std::uint64_t length = blockHead[1] | std::uint32_t{blockHead[2]} << 8 |
                                 std::uint32_t{blockHead[3]} << 16;
    const std::uint64_t next = at + kBlockHead + length;
    if (next > end) return std::nullopt;
    ++blocks;
    if (next == end) return blocks;
    at = next;
  }
}

}  // namespace pelatone
