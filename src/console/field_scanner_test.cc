/*
 * Checks both field scanners against tables that pair a reply with its expected result. The number
 * table runs through accepted, bad, overflowing and mismatched replies, the text table through
 * bare, quoted and refused ones. Each loop streams the quoted reply into the failure message, so a
 * row made of spacing can still be told apart.
 */
#include "console/field_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelatone::console {
namespace {

TEST(NumberField, RepliesToTheNumberQuestion) {
  using Outcome = NumberField::Outcome;
  struct Case {
    const char* reply;
    Outcome outcome;
    float value;
  };
  // &HAC44 is 44100, which as a 16-bit number is 44100 - 65536 = -21436, while the & suffix in
  // &HFFFF& keeps 65535 positive. In "12 %" the scan ends behind the 2, finds a blank instead of a
  // suffix, and the % is left over as bad.
  const Case cases[] = {
      {"22050", Outcome::accepted, 22050},
      {"22 050", Outcome::accepted, 22050},
      {"  2 2 0 5 0  ", Outcome::accepted, 22050},
      {"&H5622", Outcome::accepted, 22050},
      {"&HAC44", Outcome::accepted, -21436},
      {"&HFFFF&", Outcome::accepted, 65535},
      {"&O17", Outcome::accepted, 15},
      {"", Outcome::accepted, 0},
      {" \t\n", Outcome::accepted, 0},
      {"- 1 . 5 E 2", Outcome::accepted, -150},
      {"1.5D-1\t", Outcome::accepted, 0.15f},
      {"12%", Outcome::accepted, 12},
      {"-32768%", Outcome::accepted, -32768},
      {"70000&", Outcome::accepted, 70000},
      {"1.5!", Outcome::accepted, 1.5f},
      {"1.5#", Outcome::accepted, 1.5f},
      {"16777217", Outcome::accepted, 16777216},  // nearest float
      {"22050 Hz", Outcome::bad, 0},
      {"22050Hz", Outcome::bad, 0},
      {"abc", Outcome::bad, 0},
      {"22050,1", Outcome::bad, 0},
      {"12 %", Outcome::bad, 0},  // a suffix stands directly behind
      {"12%%", Outcome::bad, 0},
      {"&Z", Outcome::bad, 0},
      {"32768%", Outcome::overflow, 0},
      {"&H10000%", Outcome::overflow, 0},
      {"2147483648&", Outcome::overflow, 0},
      {"&H100000000", Outcome::overflow, 0},
      {"1E39", Outcome::overflow, 0},
      {"-1E39!", Outcome::overflow, 0},
      {"1E400#", Outcome::overflow, 0},
      {"1.5%", Outcome::typeMismatch, 0},
      {"0.25&", Outcome::typeMismatch, 0},
  };
  for (const Case& c : cases) {
    const NumberField field = scanNumberField(c.reply);
    EXPECT_EQ(field.outcome, c.outcome) << '"' << c.reply << '"';
    // Compared for rejected replies too, so a failed scan must leave the value at 0.
    EXPECT_EQ(field.value, c.value) << '"' << c.reply << '"';
  }
  // The largest float is still taken; rounding up to infinity is not.
  EXPECT_EQ(scanNumberField("3.4028234E38").outcome, Outcome::accepted);
  // Halfway between the largest float and the next step lies about 3.40282357E38; this literal is
  // just above it.
  EXPECT_EQ(scanNumberField("3.40282357E38").outcome, Outcome::overflow);
}

TEST(TextField, RepliesToTheQuestion) {
  struct Case {
    const char* reply;
    // The optional keeps an accepted empty field ("") apart from a refused reply (nullopt).
    std::optional<std::string> field;
  };
  // A quote counts only as the first character of the field, so a"b stays as typed. A comma
  // outside quotes refuses the reply even with nothing behind it, as in "w,".
  const Case cases[] = {
      {" w ", "w"},
      {"w", "w"},
      {"Bell.Wav", "Bell.Wav"},
      {"\t\n a b  ", "a b"},
      {"w\t", "w\t"},  // only blanks are dropped at the end
      {"", ""},
      {"   ", ""},
      {"\"w,x\"", "w,x"},
      {"  \" a, b \"  \t", " a, b "},
      {"\"abc", "abc"},
      {"\"\"", ""},
      {"a\"b", "a\"b"},
      {"w,x", std::nullopt},
      {"w,", std::nullopt},
      {",", std::nullopt},
      {"\"w\" x", std::nullopt},
      {"\"w\",x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scanTextField(c.reply), c.field) << '"' << c.reply << '"';
  }
}

}  // namespace
}  // namespace pelatone::console
