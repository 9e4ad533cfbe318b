/*
 * Checks middle on short texts: what it returns inside, at and past the end, and the failure code
 * for arguments out of range.
 */
#include "console/text_operations.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/failure.h"

namespace pelatone::console {
namespace {

TEST(TextOperations, Parts) {
  EXPECT_EQ(middle("BELL.WAV", 6), "WAV");
  EXPECT_EQ(middle("BELL.WAV", 2, 3), "ELL");
  // From position 6 three characters remain, so a count of 99 is cut to them.
  EXPECT_EQ(middle("BELL.WAV", 6, 99), "WAV");
  EXPECT_EQ(middle("BELL", 5), "");
  EXPECT_EQ(middle("BELL", 2, 0), "");
}

TEST(TextOperations, OutOfRangeRaisesFive) {
  const std::function<void()> calls[] = {
      [] { middle("abc", 0); },
      [] { middle("abc", 1, -1); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " raised nothing";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), 5) << "call " << i;
    }
  }
}

}  // namespace
}  // namespace pelatone::console
