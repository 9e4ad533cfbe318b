#include "dos/devices/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelatone::dos {
namespace {

using K = KeyCode;

struct KeyCase {
  std::string bytes;
  bool complete;  // no more bytes come in time
  KeyCode code;
  std::size_t length;
  std::uint8_t character = 0;
};

const KeyCase kKeys[] = {
    // One byte each.
    {"a", false, K::character, 1, 'a'},
    {"\xe9", false, K::character, 1, 0xE9},
    {" ", false, K::character, 1, ' '},
    {"\r", false, K::enter, 1},
    {"\n", false, K::enter, 1},
    {"\x7f", false, K::backspace, 1},
    {"\x08", false, K::backspace, 1},
    {"\t", false, K::tab, 1},
    {"\x03", false, K::ctrlC, 1},
    {"\x04", false, K::ctrlD, 1},
    {"\x01", false, K::other, 1},
    {"ab", false, K::character, 1, 'a'},  // the first key only
    // ESC [ and a final byte, with parameters.
    {"\x1b[D", false, K::left, 3},
    {"\x1b[C", false, K::right, 3},
    {"\x1b[H", false, K::home, 3},
    {"\x1b[F", false, K::end, 3},
    {"\x1b[1~", false, K::home, 4},
    {"\x1b[7~", false, K::home, 4},
    {"\x1b[4~", false, K::end, 4},
    {"\x1b[8~", false, K::end, 4},
    {"\x1b[2~", false, K::insert, 4},
    {"\x1b[3~", false, K::del, 4},
    {"\x1b[1;5F", false, K::ctrlEnd, 6},
    {"\x1b[4;5~", false, K::ctrlEnd, 6},
    {"\x1b[8;5~", false, K::ctrlEnd, 6},
    {"\x1b[1;2F", false, K::end, 6},    // Shift+End is End
    {"\x1b[1;5C", false, K::right, 6},  // Ctrl+Right is Right
    {"\x1b[A", false, K::other, 3},
    {"\x1b[B", false, K::other, 3},
    {"\x1b[5~", false, K::other, 4},
    {"\x1b[15~", false, K::other, 5},
    {"\x1b[99999999~", false, K::other, 11},
    {"\x1b[3;;5~", false, K::del, 7},
    {"\x1b[?3~", false, K::del, 5},     // a byte without meaning is passed over
    {"\x1b[3~x", false, K::del, 4},     // what follows is the next key
    {"\x1b[[A", false, K::other, 4},    // the Linux console's F1
    {"\x1b[[Ax", false, K::other, 4},
    {"\x1b[1[", false, K::other, 4},    // '[' later on is a final byte
    // ESC O and one byte.
    {"\x1bOD", false, K::left, 3},
    {"\x1bOC", false, K::right, 3},
    {"\x1bOH", false, K::home, 3},
    {"\x1bOF", false, K::end, 3},
    {"\x1bOP", false, K::other, 3},
    // ESC and something else: the Esc key, then that byte as a key of its own.
    {"\x1bx", false, K::escape, 1},
    {"\x1b\r", false, K::escape, 1},
    {"\x1b\x1b[D", false, K::escape, 1},
    // Nothing more in time.
    {"\x1b", true, K::escape, 1},
    {"\x1b[", true, K::other, 2},
    {"\x1b[1;5", true, K::other, 5},
    {"\x1bO", true, K::other, 2},
    {"\x1b[[", true, K::other, 3},
    {"", true, K::endOfInput, 0},
    // A control sequence without end counts as a key after 32 bytes.
    {"\x1b[" + std::string(32, '1'), false, K::other, 34},
    {"\x1b[" + std::string(32, ' ') + "D", false, K::other, 34},
    {"\x1b[" + std::string(31, ' ') + "D", false, K::left, 34},
};

TEST(KeyDecoder, BytesMakeKeys) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::optional<DecodedKey> decoded = decodeKey(c.bytes, c.complete);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->key.code, c.code);
    EXPECT_EQ(decoded->key.character, c.character);
    EXPECT_EQ(decoded->length, c.length);
  }
}

// Every escape sequence above is waited for until its last byte; cut short,
// the bytes wait for more unless nothing more comes.
TEST(KeyDecoder, WaitsForTheRestOfAnEscapeSequence) {
  int prefixes = 0;
  for (const KeyCase& c : kKeys) {
    if (c.complete || c.bytes.size() < 2 || c.length != c.bytes.size()) continue;
    for (std::size_t n = 1; n < c.bytes.size(); ++n) {
      const std::string prefix = c.bytes.substr(0, n);
      SCOPED_TRACE(testing::PrintToString(prefix));
      EXPECT_FALSE(decodeKey(prefix, false).has_value());
      const std::optional<DecodedKey> cut = decodeKey(prefix, true);
      ASSERT_TRUE(cut.has_value());
      EXPECT_EQ(cut->key.code, n == 1 ? K::escape : K::other);
      EXPECT_EQ(cut->length, n);
      ++prefixes;
    }
  }
  EXPECT_GT(prefixes, 50);  // the table holds the sequences
}

}  // namespace
}  // namespace pelatone::dos
