/*
 * Checks the value that numericValueOfWord gives for decimal, hexadecimal and octal words,
 * including words cut short or followed by other characters. The table compares exact doubles;
 * signed zero, infinities and very long digit strings are checked after it.
 */
#include "console/number_scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>


namespace pelatone::console {
namespace {

TEST(NumericValueOfWord, FormsAndEdges) {
  struct Case {
    const char* word;
    double value;
  };
  // &18 gives 1 because 8 is no octal digit and ends the scan. "1 2" also gives 1, since blanks
  // are skipped only in replies, not in words.
  const Case cases[] = {
      {"&H5622", 22050},     {"&HAC44", -21436},   {"&H8000", -32768},
      {"&HFFFF", -1},        {"&H10000", 65536},   {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},               {"&h1f", 31},
      {"&O17", 15},          {"&17", 15},          {"&18", 1},
      {"&H", 0},             {"&O", 0},            {"&", 0},
      {"&X1", 0},            {"&H1G", 1},          {"22050abc", 22050},
      {"abc", 0},            {"", 0},              {"1E3", 1000},
      {"1.5D2", 150},        {"2.5e-1", 0.25},     {"-5", -5},
      {"+7", 7},             {".5", 0.5},          {"-.5", -0.5},
      {"1.2.3", 1.2},        {"12E", 12},          {"12E+", 12},
      {"12%", 12},           {"12&", 12},          {"3!", 3},
      {"-", 0},              {".", 0},             {"E5", 0},
      {"1 2", 1},            {"-0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numericValueOfWord(c.word), c.value) << c.word;
  }
  // The table row for "-0" cannot show this, because -0.0 == 0.0 holds.
  EXPECT_FALSE(std::signbit(numericValueOfWord("-0")));
  EXPECT_EQ(numericValueOfWord("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(numericValueOfWord("-1e400"), -std::numeric_limits<double>::infinity());
  // Digits beyond what 64 bits hold still keep the low 32 bits.
  EXPECT_EQ(numericValueOfWord("&H1000000000000000000000005"), 5);
}

}  // namespace
}  // namespace pelatone::console
