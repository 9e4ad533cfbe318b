#include "dos/devices/output_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pelatone::dos {
namespace {

std::string_view held(const OutputBuffer& buffer) { return {buffer.data(), buffer.size()}; }

// Pieces of every length, empty ones among them, and single bytes, far
// beyond the room the buffer starts with: every byte stays, in order.
TEST(OutputBuffer, KeepsEveryByteInOrderAsItGrows) {
  constexpr std::size_t kRoom = 4;
  OutputBuffer buffer(kRoom);
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 9), static_cast<char>('a' + i % 26));
    buffer.append(piece);
    buffer.push_back('|');
    expected += piece + '|';
  }
  ASSERT_GT(expected.size(), 20 * kRoom);  // it had to grow, many times
  EXPECT_EQ(held(buffer), expected);

  buffer.clear();
  EXPECT_EQ(buffer.size(), 0u);
  buffer.append("again");
  EXPECT_EQ(held(buffer), "again");
}

}  // namespace
}  // namespace pelatone::dos
