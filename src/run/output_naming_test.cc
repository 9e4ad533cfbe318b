/*
 * Checks how an output pattern and a found name make the target name, both through outputNameFor
 * and through an OutputPattern used directly. The direct calls write into a string that already
 * holds text, which shows that the old name is fully replaced. Refused patterns are checked for
 * their error code and for leaving the target alone.
 */
#include "run/output_naming.h"

#include <gtest/gtest.h>

#include "support/raised_code.h"

namespace pelatone {
namespace {

// Only a file part of "*" or one starting with "*." takes the found base name. "X*.VOC" therefore
// stays as it is, and so does "C:*.VOC", whose drive letter is not split off as a directory.
TEST(OutputNameFor, PatternsForms) {
  struct Case {
    std::string pattern, found, target;
  } cases[] = {
      {"*.VOC", "DRUM.WAV", "DRUM.VOC"},
      {"C:\\SND\\*.VOC", "DRUM.WAV", "C:\\SND\\DRUM.VOC"},
      {"*", "DRUM.WAV", "DRUM"},
      {"*.", "DRUM.WAV", "DRUM."},
      {"*.VOICE", "DRUM.WAV", "DRUM.VOICE"},  // never cut; the copy refuses it
      {"*.VOC", "README", "README.VOC"},
      {"*", "README", "README"},
      {"NEW.VOC", "DRUM.WAV", "NEW.VOC"},
      {"C:\\SND\\NEW.VOC", "DRUM.WAV", "C:\\SND\\NEW.VOC"},
      {"X*.VOC", "DRUM.WAV", "X*.VOC"},
      {"C:*.VOC", "DRUM.WAV", "C:*.VOC"},
      {"A\\B\\*.SND", "DRUM.WAV", "A\\B\\DRUM.SND"},
      {"out/*.voc", "DRUM.WAV", "out/DRUM.voc"},
      {"", "DRUM.WAV", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outputNameFor(c.pattern, c.found), c.target) << c.pattern;
  // Made over the name before, as a search makes one name after another.
  std::string target = "C:\\A\\LONGER\\NAME.VOC";
  for (const auto& c : cases) {
    OutputPattern(c.pattern).putName(c.found, target);
    EXPECT_EQ(target, c.target) << c.pattern;
  }
}

TEST(OutputNameFor, APatternTakenApartOnceNamesEveryFile) {
  // Kept in a named string because the pattern only views it; a temporary would be gone before the
  // first putName.
  const std::string typed = " OUT\\*.VOC  ";
  const OutputPattern pattern(typed);
  std::string target;
  // The short "B" comes after "LONGNAME.WAV", so letters left over from the longer name would
  // show.
  for (const std::string found : {"DRUM.WAV", "LONGNAME.WAV", "B"}) {
    pattern.putName(found, target);
    EXPECT_EQ(target, outputNameFor(typed, found)) << found;
  }
  EXPECT_EQ(target, " OUT\\B.VOC  ");
}

TEST(OutputNameFor, StarDotStarIsRefused) {
  for (const std::string pattern : {"*.*", "D:\\OUT\\*.*"})
    EXPECT_EQ(testing::raisedCode([&] { outputNameFor(pattern, "DRUM.WAV"); }),
              kFileAlreadyExists);
  std::string target = "DRUM.VOC";
  // The error is raised before the first write to target, so the earlier name must survive.
  EXPECT_EQ(testing::raisedCode([&] { OutputPattern("*.*").putName("BASS.WAV", target); }),
            kFileAlreadyExists);
  EXPECT_EQ(target, "DRUM.VOC");
}

}  // namespace
}  // namespace pelatone
