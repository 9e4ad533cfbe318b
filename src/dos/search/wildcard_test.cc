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
}

TEST(Wildcard, PaddedFormFillsBothParts) {
  EXPECT_EQ(paddedForm("*"), "????????   ");
  EXPECT_EQ(paddedForm("a?.w*"), "A?      W??");
  EXPECT_EQ(paddedForm("bell.wav"), "BELL    WAV");
}

}  // namespace
}  // namespace pelatone::dos
