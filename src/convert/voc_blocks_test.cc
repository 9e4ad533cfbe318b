/*
 * Builds block chains in memory and checks both the count soundBlocksBeyondOne gives and the
 * number of reads it spends. The head gets at most the first 128 bytes, and block heads are read
 * through MemoryFile, which counts the calls. A second test makes those reads fail, to tell an
 * unreadable chain from a file of one block.
 */
#include "convert/voc_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/bytes.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::hexBytes;
using testing::operator+;
using testing::sampleBytes;

/// A file in memory that counts the reads made beyond its first bytes.
struct MemoryFile final : FurtherBytes {
  explicit MemoryFile(Bytes contents) : bytes(std::move(contents)) {}
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    // Counted before the checks below, so a read that fails or finds the end counts too.
    ++reads;
    if (fails) return -1;
    if (offset >= bytes.size()) return 0;
    // A read across the end gives only what is left: the head cut short gets 2 bytes of its 4.
    const std::size_t moved = std::min(into.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), moved, into.begin());
    return static_cast<std::int64_t>(moved);
  }
  Bytes bytes;
  int reads = 0;
  bool fails = false;
};

/// 26 header bytes (their values play no part) and a first block of L.
Bytes firstBlock(std::uint32_t length) {
  // The type lands at byte 26 and the length at 27 to 29, so the block ends at 30 + length. The
  // top length byte is fixed at 0, so length must stay below 65536.
  return Bytes(26, 0x41) + hexBytes("01") +
         Bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0} +
         sampleBytes(length);
}

Bytes block(std::uint8_t type, std::uint8_t length) {
  return Bytes{type, length, 0, 0} + sampleBytes(length, 7);
}

TEST(VocBlocks, MoreBlocksOnlyWhereTheirHeadsChainToTheEndOrATerminator) {
  Bytes ffmpeg = firstBlock(102);
  // The first block ends at 132 and each of these takes 104 bytes, so the chain ends at 132 + 21 *
  // 104 = 2316, where the terminator costs the 22nd read.
  for (int i = 0; i < 21; ++i) ffmpeg = ffmpeg + block(2, 100);
  struct Case {
    const char* what;
    Bytes file;
    std::optional<std::uint32_t> blocks;
    int reads;
  } const cases[] = {
      {"one block and its terminator", firstBlock(100) + hexBytes("00"), std::nullopt, 0},
      {"ends with its first block", firstBlock(100), std::nullopt, 0},
      {"ends inside its first block", testing::resized(firstBlock(100), 80), std::nullopt, 0},
      {"its terminator, then trailing bytes", firstBlock(100) + hexBytes("00 02 10 00 00"),
       std::nullopt, 1},
      {"22 blocks and the terminator", ffmpeg + hexBytes("00"), 22, 22},
      {"22 blocks, the terminator and bytes behind it", ffmpeg + hexBytes("00 55 66"), 22, 22},
      {"three blocks ending at the file's end", firstBlock(100) + block(2, 10) + block(9, 20), 3,
       2},
      {"blocks of every type from 1 to 9",
       firstBlock(10) + block(1, 2) + block(3, 3) + block(4, 2) + block(5, 4) + block(6, 2) +
           block(7, 0) + block(8, 4) + block(9, 6) + hexBytes("00"),
       9, 9},
      {"a type above 9 behind the first", firstBlock(100) + block(10, 10), std::nullopt, 1},
      {"a block longer than the file",
       firstBlock(100) + block(2, 40) + testing::resized(block(2, 200), 50), std::nullopt, 2},
      {"a chain broken by a sample byte", firstBlock(100) + block(2, 10) + hexBytes("80 80 80 80"),
       std::nullopt, 2},
      {"a head cut short at the end", firstBlock(100) + hexBytes("02 10"), std::nullopt, 1},
  };
  for (const auto& c : cases) {
    MemoryFile file(c.file);
    // The span's first() must not ask for more bytes than there are, and some cases are shorter
    // than 128.
    SourceHead head(std::span(file.bytes).first(std::min<std::size_t>(128, file.bytes.size())),
                    file.bytes.size());
    head.readFurtherWith(&file);
    // Byte 29 is 0 in each case, so two bytes suffice. The file cut to 80 bytes still says 100
    // here, which puts its first block's end at 130, past the file's end.
    const std::uint32_t firstLength = c.file[27] | c.file[28] << 8;
    EXPECT_EQ(soundBlocksBeyondOne(head, firstLength), c.blocks) << c.what;
    EXPECT_EQ(file.reads, c.reads) << c.what;
    // A broken chain or a short head also gives no count, but is not a failed read.
    EXPECT_FALSE(head.readFailed()) << c.what;
  }
}

TEST(VocBlocks, AFailedReadTellsNothingAndIsKnown) {
  // Readable, this chain would count 2 blocks, so the missing count below comes from the failure
  // alone.
  MemoryFile file(firstBlock(100) + block(2, 10) + hexBytes("00"));
  file.fails = true;
  SourceHead head(std::span(file.bytes).first(128), file.bytes.size());
  head.readFurtherWith(&file);
  EXPECT_EQ(soundBlocksBeyondOne(head, 100), std::nullopt);
  EXPECT_TRUE(head.readFailed());
}

}  // namespace
}  // namespace pelatone
