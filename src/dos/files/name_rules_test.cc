/*
 * Checks the rule finder against a table of names, most breaking one rule or none, and then the
 * short names made from long host names. Both tests work on text alone and touch no directory.
 */
#include "dos/files/name_rules.h"

#include <gtest/gtest.h>

#include "dos/files/unseen_names.h"

namespace pelatone::dos {
namespace {

TEST(NameRules, EachRuleIsFoundInThePartThatBreaksIt) {
  struct Case {
    const char* name;
    bool longer, blank, wildcard, dot;
    std::string refused;
  } cases[] = {
      {"BELL.VOC", false, false, false, false, ""},
      {"C:\\SND\\..\\OUT.VOC", false, false, false, false, ""},  // drive, "..": no parts
      {"VOICE8K-OUT.VOC", true, false, false, false, ""},
      {"OUT.VOICE", true, false, false, false, ""},
      {"LONGFOLDERNAME\\A.VOC", true, false, false, false, ""},
      {"  MY OUT.VOC  ", false, true, false, false, ""},  // the blanks around are no part
      {"A+B=C.VOC", false, false, false, false, "+="},
      {"X|Y|Z.VOC", false, false, false, false, "|"},
      {"FROMSND*.WAV", false, false, true, false, ""},
      {"DIR*\\OUT.VOC", false, false, false, false, ""},  // only the file's own name
      {".VOC", false, false, false, true, ""},
      {"A.B.C", false, false, false, true, ""},
  };
  // All five fields are compared for each row, so a name that sets a flag beyond the expected one
  // fails too.
  for (const auto& c : cases) {
    const BrokenNameRules broken = brokenRulesOf(c.name);
    EXPECT_EQ(broken.longerThan83, c.longer) << c.name;
    EXPECT_EQ(broken.blankInside, c.blank) << c.name;
    EXPECT_EQ(broken.wildcard, c.wildcard) << c.name;
    EXPECT_EQ(broken.misplacedDot, c.dot) << c.name;
    EXPECT_EQ(broken.refusedCharacters, c.refused) << c.name;
    // Derived from the expected columns, not from the result, so any() is also checked to be false
    // for a name that breaks nothing.
    const bool any = c.longer || c.blank || c.wildcard || c.dot || !c.refused.empty();
    EXPECT_EQ(broken.any(), any) << c.name;
  }
}

TEST(NameRules, AShortNameKeepsWhatDosTakesAndAvoidsTakenNamesAndDevices) {
  EXPECT_EQ(shortNameFor("stereo44k.wav", {}), "STEREO44.WAV");
  // The last dot splits the name; the blank and the earlier dot are dropped, and MYSONGTAKE is cut
  // to 8, WAVE to 3.
  EXPECT_EQ(shortNameFor("my song.take.wave", {}), "MYSONGTA.WAV");
  EXPECT_EQ(shortNameFor("stereo44k.wav", {"stereo44.wav"}), "STEREO~1.WAV");
  EXPECT_EQ(shortNameFor("stereo44k.wav", {"STEREO44.WAV", "STEREO~1.WAV"}), "STEREO~2.WAV");
  EXPECT_EQ(shortNameFor("con.wave", {}), "CON~1.WAV");  // CON.WAV names the device
  // No character of the stem survives, so the fixed stem steps in.
  EXPECT_EQ(shortNameFor("+++.wav", {}), "SOUND.WAV");
  EXPECT_EQ(shortNameFor("longnamewithoutdot", {}), "LONGNAME");
}

}  // namespace
}  // namespace pelatone::dos
