// The blocks of a VOC behind its first: a VOC header carries one sound
// block, and a file that holds more sound than its first block's length
// says must not be taken for that block alone.
//
// The first block (at byte 26, of length L) ends at byte 30 + L. When the
// file holds more than one byte from there, the heads of the blocks that
// follow are read there, one read a block: a type (1 to 9) and a
// three-byte length. They are more blocks when they form a chain, each
// starting where the one before ended, that ends exactly at the file's end
// or at a 0 byte, the terminator. Anything else is one block: a 0 right
// behind the first block (its terminator), a file that ends at 30 + L or
// before, and bytes behind the first block that form no such chain (the
// samples of a file whose header was written over another kind).
#pragma once

#include <cstdint>
#include <optional>

#include "convert/source_head.h"

namespace pelatone {

/// The blocks the file holds, the first included and the terminator not,
/// when they are more than one; none for one block, or when a read of a
/// block's head failed (head.readFailed() then tells).
std::optional<std::uint32_t> soundBlocksBeyondOne(const SourceHead& head,
                                                  std::uint32_t firstLength);

}  // namespace pelatone
