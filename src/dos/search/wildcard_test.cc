#include "dos/search/wildcard.h"

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcard, MatchesAsTheDosSearch) {
  const WildcardCase cases[] = {
      {"A?.WAV", "A.WAV", true},     {"A?.WAV", "AB.WAV", true},
      {"A?.WAV", "ABC.WAV", false},  {"A?.WAV", "B.WAV", false},
      {"*", "README", true},         {"*", "README.TXT", false},
      {"*.", "README", true},        {"*.", "A.B", false},
      {"*.*", "README", true},       {"*.*", "BELL.WAV", true},
      {"*.VOC", "BELL.VOC", true},   {"*.VOC", "BELL.WAV", false},
      {"*.VOC", "VOC", false},       {"*.voc", "Bell.Voc", true},
      {"?", "A", true},              {"?", "AB", false},
      {"?", "A.WAV", false},         {"????????.???", "ABCDEFGH.IJK", true},
      {"B*.WAV", "BELL.WAV", true},  {"B*L.WAV", "BOX.WAV", true},  // * ends its part
      {"*.W?", "A.W", true},         {"*.W?", "A.WAV", false},
      {"A?B.WAV", "AB.WAV", false},  {"BELL.WAV", "BELL.WAV", true},
      {"BELL.WAV", "BELL.WA", false},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  // A pattern made once matches every name of the table as the one-off
  // match does, whatever names it was matched against before.
  for (const WildcardCase& made : cases) {
    const Wildcard wildcard(made.pattern);
    for (const WildcardCase& c : cases)
      EXPECT_EQ(wildcard.matches(c.name), matchesWildcard(made.pattern, c.name))
          << made.pattern << " vs " << c.name;
  }
}

TEST(Wildcard, PaddedFormFillsBothParts) {
  EXPECT_EQ(paddedForm("*"), "????????   ");
  EXPECT_EQ(paddedForm("a?.w*"), "A?      W??");
  EXPECT_EQ(paddedForm("bell.wav"), "BELL    WAV");
  EXPECT_EQ(paddedForm("abcdefghij.klmn"), "ABCDEFGHKLM");  // each part cut to its width
  EXPECT_EQ(paddedForm("a.b.c"), "A       B.C");            // the first dot splits
  EXPECT_EQ(paddedForm(".wav"), "        WAV");
  EXPECT_EQ(paddedForm("\xE9t\xE9*.w"), "\xE9T\xE9?????W  ");  // bytes above 7Fh stay
}

}  // namespace
}  // namespace pelatone::dos
