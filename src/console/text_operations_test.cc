#include "console/text_operations.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/failure.h"

namespace pelatone::console {
namespace {

TEST(TextOperations, Parts) {
  EXPECT_EQ(left("BELL.WAV", 4), "BELL");
  EXPECT_EQ(left("BELL", 9), "BELL");
  EXPECT_EQ(left("BELL", 0), "");
  EXPECT_EQ(right("BELL.WAV", 3), "WAV");
  EXPECT_EQ(right("BELL", 9), "BELL");
  EXPECT_EQ(right("BELL", 0), "");
  EXPECT_EQ(middle("BELL.WAV", 6), "WAV");
  EXPECT_EQ(middle("BELL.WAV", 2, 3), "ELL");
  EXPECT_EQ(middle("BELL.WAV", 6, 99), "WAV");
  EXPECT_EQ(middle("BELL", 5), "");
  EXPECT_EQ(middle("BELL", 2, 0), "");
}

TEST(TextOperations, Search) {
  EXPECT_EQ(search(1, "C:\\SND\\A.WAV", "\\"), 3);
  EXPECT_EQ(search(4, "C:\\SND\\A.WAV", "\\"), 7);
  EXPECT_EQ(search(8, "C:\\SND\\A.WAV", "\\"), 0);
  EXPECT_EQ(search(1, "abc", "bc"), 2);
  EXPECT_EQ(search(1, "abc", "abcd"), 0);
  EXPECT_EQ(search(9, "abc", "c"), 0);
  EXPECT_EQ(search(2, "abc", ""), 2);
  EXPECT_EQ(search(1, "", ""), 0);
}

TEST(TextOperations, Codes) {
  EXPECT_EQ(characterOf(0), std::string(1, '\0'));
  EXPECT_EQ(characterOf(255), "\xff");
  EXPECT_EQ(codeOf("\xe9t"), 0xE9);
  EXPECT_EQ(codeOf("A"), 65);
}

TEST(TextOperations, OutOfRangeRaisesFive) {
  const std::function<void()> calls[] = {
      [] { characterOf(-1); },       [] { characterOf(256); },
      [] { codeOf(""); },            [] { left("abc", -1); },
      [] { right("abc", -1); },      [] { middle("abc", 0); },
      [] { middle("abc", 1, -1); },  [] { search(0, "abc", "a"); },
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
