/*
 * Checks the DOS name rules on plain strings, without opening a host file. The three functions
 * under test differ in strictness: parseDosName classifies a whole path and splits it, shortFormOf
 * cuts one component to eight plus three characters or refuses it, and isShortName accepts just
 * names already in that form. A name can therefore pass one and fail another: a space is fine for
 * parseDosName but not for isShortName.
 */
#include "dos/dos_names.h"

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

struct NameCase {
  const char* name;
  NameProblem problem;
};

TEST(DosNames, ChecksEveryRuleOfTheName) {
  // What stands before a colon decides the result: a listed device name gives deviceName even with
  // text after it, a single letter is a drive, and anything else is badName. CON without its colon
  // is an ordinary name.
  const NameCase cases[] = {
      {"", NameProblem::empty},
      {"BELL.WAV", NameProblem::none},
      {"c:\\sounds\\bell.wav", NameProblem::none},
      {"C:BELL.WAV", NameProblem::none},
      {"/tmp/x/../bell.wav", NameProblem::none},
      {"..\\BELL.WAV", NameProblem::none},
      {"MY FILE.WAV", NameProblem::none},
      {"*\\BELL.WAV", NameProblem::none},  // a wildcard directory is merely missing
      {"KYBD:", NameProblem::deviceName},
      {"scrn:x", NameProblem::deviceName},
      {"Cons:", NameProblem::deviceName},
      {"COM1:", NameProblem::deviceName},
      {"com2:", NameProblem::deviceName},
      {"LPT1:", NameProblem::deviceName},
      {"lpt2:", NameProblem::deviceName},
      {"LPT3:", NameProblem::deviceName},
      {"PIPE:", NameProblem::deviceName},
      {"CON", NameProblem::none},
      {"D:BELL.WAV", NameProblem::unknownDrive},
      {"a:\\BELL.WAV", NameProblem::unknownDrive},
      {"BELL\x01.WAV", NameProblem::badName},
      {"BE\"LL.WAV", NameProblem::badName},
      {"A+B", NameProblem::badName},
      {"A,B", NameProblem::badName},
      {"A;B", NameProblem::badName},
      {"A<B", NameProblem::badName},
      {"A=B", NameProblem::badName},
      {"A>B", NameProblem::badName},
      {"A[B", NameProblem::badName},
      {"A]B", NameProblem::badName},
      {"A|B", NameProblem::badName},
      {"AB:C", NameProblem::badName},
      {":AB", NameProblem::badName},
      {"1:AB", NameProblem::badName},
      {"C:\\X:Y", NameProblem::badName},
      {"*.WAV", NameProblem::badName},
      {"SOUNDS\\A?.WAV", NameProblem::badName},
      {"A.B.C", NameProblem::badName},
      {"DIR.X.Y\\A.WAV", NameProblem::badName},
      {".HIDDEN", NameProblem::badName},
      {"...", NameProblem::badName},
      {"ABCDEFGHI.WAV", NameProblem::badName},
      {"ABCDEFGH.WAV", NameProblem::none},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so the quoted name is what identifies the
  // failing row.
  for (const NameCase& c : cases)
    EXPECT_EQ(parseDosName(c.name).problem, c.problem) << '"' << c.name << '"';
}

TEST(DosNames, WildcardsAreAllowedInAPattern) {
  EXPECT_EQ(parseDosName("C:\\SND\\A?.WAV", LastComponent::pattern).problem, NameProblem::none);
  EXPECT_EQ(parseDosName("*.*", LastComponent::pattern).problem, NameProblem::none);
  // Pattern mode lifts the ban on wildcards alone; a second dot is still refused.
  EXPECT_EQ(parseDosName("*.A.B", LastComponent::pattern).problem, NameProblem::badName);
}

TEST(DosNames, ShortFormCompletesAndCutsComponents) {
  // Without a dot, characters nine to eleven become the extension and the rest is dropped, so the
  // thirteen letters lose "lm". Case is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGH.IJ"}, {"abcdefghijklm", "abcdefgh.ijk"},
      {"BELL.WAVE", "BELL.WAV"},     {"BELL.", "BELL"},
      {"ABCDEFGH", "ABCDEFGH"},      {"A.B", "A.B"},
  };
  for (const auto& [component, form] : cases) EXPECT_EQ(shortFormOf(component), form) << component;
  EXPECT_EQ(shortFormOf(".X"), std::nullopt);
  EXPECT_EQ(shortFormOf("A.B.C"), std::nullopt);
  // A typed dot rules out that split, so nine characters before it are refused.
  EXPECT_EQ(shortFormOf("ABCDEFGHI.X"), std::nullopt);
}

TEST(DosNames, TakesThePathApart) {
  const ParsedName parsed = parseDosName("c:/sounds\\\\Long-Directory\\.\\..\\bell.wav");
  EXPECT_TRUE(parsed.absolute);
  // The doubled backslash adds no empty component, and "." and ".." stay unfolded.
  const std::vector<std::string> components = {"sounds", "Long-Dir.ect", ".", "..", "bell.wav"};
  EXPECT_EQ(parsed.components, components);
  EXPECT_EQ(parsed.typed[1], "Long-Directory");
  // A drive letter without a slash after it leaves the path relative.
  EXPECT_FALSE(parseDosName("C:BELL.WAV").absolute);
}

TEST(DosNames, ShortNamesAreWhatTheSearchCanShow) {
  for (const char* name : {"A", "A.WAV", "ABCDEFGH.VOC", "bell.wav", "X_1~$.{}", "A-B.C"})
    EXPECT_TRUE(isShortName(name)) << name;
  // "A." fails here although shortFormOf would trim such a dot.
  for (const char* name : {"", ".C.WAV", "ABCDEFGHI.WAV", "A.WAVE", "A.", "A.B.C", "A B.WAV",
                           "A+B.WAV", "\xc3\xa9.WAV", "A*.WAV"})
    EXPECT_FALSE(isShortName(name)) << name;
}

}  // namespace
}  // namespace pelatone::dos
