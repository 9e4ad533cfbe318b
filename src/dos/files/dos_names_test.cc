#include "dos/files/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace pelatone::dos {
namespace {

struct NameCase {
  const char* name;
  NameProblem problem;
};

TEST(DosNames, ChecksEveryRuleOfTheName) {
  const NameCase cases[] = {
      {"", NameProblem::empty},
      {"BELL.WAV", NameProblem::none},
      {"c:\\sounds\\bell.wav", NameProblem::none},
      {"C:BELL.WAV", NameProblem::none},
      {"/tmp/x/../bell.wav", NameProblem::none},
      {"..\\BELL.WAV", NameProblem::none},
      {"MY FILE.WAV", NameProblem::badName},  // a blank inside the name
      {"  BELL.WAV  ", NameProblem::none},    // the blanks around it are no part of it
      {"   ", NameProblem::empty},
      {"SUB \\BELL.WAV", NameProblem::badName},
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
      // The devices DOS knows in every directory, with or without a colon
      // or an extension.
      {"CON", NameProblem::deviceName},
      {"con:", NameProblem::deviceName},
      {"Nul.Voc", NameProblem::deviceName},
      {"AUX", NameProblem::deviceName},
      {"PRN:.TXT", NameProblem::deviceName},
      {"SUB\\LPT1", NameProblem::deviceName},
      {"C:\\SND\\COM4.WAV", NameProblem::deviceName},
      {"COM5.WAV", NameProblem::none},
      {"LPT4", NameProblem::none},
      {"CONS.WAV", NameProblem::none},
      {"NULL.VOC", NameProblem::none},
      {"CON\\BELL.WAV", NameProblem::none},  // only the last component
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
  for (const NameCase& c : cases)
    EXPECT_EQ(parseDosName(c.name).problem, c.problem) << '"' << c.name << '"';
}

TEST(DosNames, WildcardsAreAllowedInAPattern) {
  EXPECT_EQ(parseDosName("C:\\SND\\A?.WAV", LastComponent::pattern).problem, NameProblem::none);
  EXPECT_EQ(parseDosName("*.*", LastComponent::pattern).problem, NameProblem::none);
  EXPECT_EQ(parseDosName("*.A.B", LastComponent::pattern).problem, NameProblem::badName);
}

TEST(DosNames, ShortFormNeverCutsAComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"BELL.", "BELL"}, {"ABCDEFGH", "ABCDEFGH"}, {"ABCDEFGH.WAV", "ABCDEFGH.WAV"}, {"A.B", "A.B"},
  };
  for (const auto& [component, form] : cases) EXPECT_EQ(shortFormOf(component), form) << component;
  for (const char* refused : {".X", "A.B.C", "ABCDEFGHI.X", "ABCDEFGHIJ", "abcdefghijklm",
                              "BELL.WAVE", "ABCDEFGHI."})
    EXPECT_EQ(shortFormOf(refused), std::nullopt) << refused;
}

// The file's own name must be one DOS can hold; a directory on the way
// may be a host directory with a longer name, taken whole.
TEST(DosNames, ANamePartTooLongIsRefusedForTheFileAndTakenWholeForADirectory) {
  for (const std::string& part : {std::string(9, 'C'), std::string(12, 'C'), std::string(17, 'C'),
                                 std::string(300, 'C'), std::string(2000, 'C'),
                                 std::string(9, 'C') + ".WAV", std::string("BELL.WAVE"),
                                 std::string(2000, 'C') + "." + std::string(2000, 'C')}) {
    const std::size_t shown = std::min<std::size_t>(part.size(), 20);
    EXPECT_EQ(parseDosName(part).problem, NameProblem::badName) << part.substr(0, shown);
    EXPECT_EQ(parseDosName("SUB\\" + part).problem, NameProblem::badName)
        << part.substr(0, shown);
    EXPECT_EQ(parseDosName(part, LastComponent::pattern).problem, NameProblem::badName)
        << part.substr(0, shown);
    const ParsedName inside = parseDosName(part + "\\BELL.WAV");
    EXPECT_EQ(inside.problem, NameProblem::none) << part.substr(0, shown);
    EXPECT_EQ(inside.components, (std::vector<std::string>{part, "BELL.WAV"}));
  }
  EXPECT_EQ(parseDosName("ABCDEFGH*.WAV", LastComponent::pattern).problem, NameProblem::badName);
  EXPECT_EQ(parseDosName("*.WAVE", LastComponent::pattern).problem, NameProblem::badName);
}

TEST(DosNames, TakesThePathApart) {
  const ParsedName parsed = parseDosName("c:/sounds\\\\Long-Directory\\.\\bell.wav");
  EXPECT_TRUE(parsed.absolute);
  const std::vector<std::string> components = {"sounds", "Long-Directory", "bell.wav"};
  EXPECT_EQ(parsed.components, components);
  EXPECT_EQ(parsed.typed[1], "Long-Directory");
  EXPECT_FALSE(parseDosName("C:BELL.WAV").absolute);
}

// One split for every use: a name made from the pattern keeps a drive where
// it was typed, a search looks in it when no folder is named.
TEST(DosNames, SplitsAPatternIntoFolderAndFilePart) {
  // Each pattern with its folder, file part, searched folder and searched
  // file part.
  using Parts = std::array<std::string_view, 4>;
  const std::pair<const char*, Parts> cases[] = {
      {"*.WAV", {"", "*.WAV", "", "*.WAV"}},
      {"C:*.WAV", {"", "C:*.WAV", "C:", "*.WAV"}},
      {"1:*.WAV", {"", "1:*.WAV", "1:", "*.WAV"}},
      {"C:\\SND\\*.WAV", {"C:\\SND\\", "*.WAV", "C:\\SND\\", "*.WAV"}},
      {"SND/A\\B?.VOC", {"SND/A\\", "B?.VOC", "SND/A\\", "B?.VOC"}},
      {"SUB\\C:X.WAV", {"SUB\\", "C:X.WAV", "SUB\\", "C:X.WAV"}},
      {"/tmp/", {"/tmp/", "", "/tmp/", ""}},
      {"C:", {"", "C:", "C:", ""}},
      {"", {"", "", "", ""}},
  };
  for (const auto& [pattern, expected] : cases) {
    const PatternParts parts = splitPattern(pattern);
    EXPECT_EQ((Parts{parts.folder, parts.file, parts.searchedFolder, parts.searchedFile}),
              expected)
        << pattern;
  }
}

// "." and ".." are resolved within the name, whether or not the
// directories before them exist; only a relative name keeps a leading "..".
TEST(DosNames, ResolvesDotsWithinTheName) {
  using Parts = std::vector<std::string>;
  const struct {
    const char* name;
    Parts components;
    Parts typed;
  } cases[] = {
      {"NOSUCH\\..\\UP.VOC", {"UP.VOC"}, {"UP.VOC"}},
      {"A\\.\\B\\..\\C.WAV", {"A", "C.WAV"}, {"A", "C.WAV"}},
      {"Long-Directory\\x\\..\\y", {"Long-Directory", "y"}, {"Long-Directory", "y"}},
      {"..\\A\\..\\..\\B", {"..", "..", "B"}, {"..", "..", "B"}},
      {"SUB\\..", {"."}, {"."}},
      {"SUB\\.", {"SUB", "."}, {"SUB", "."}},
      {".", {"."}, {"."}},
      {"..", {".."}, {".."}},
      {"..\\.", {".."}, {".."}},
      {"\\..\\..\\X.WAV", {"X.WAV"}, {"X.WAV"}},
      {"\\..", {"."}, {"."}},
  };
  for (const auto& c : cases) {
    const ParsedName parsed = parseDosName(c.name);
    EXPECT_EQ(parsed.problem, NameProblem::none) << c.name;
    EXPECT_EQ(parsed.components, c.components) << c.name;
    EXPECT_EQ(parsed.typed, c.typed) << c.name;
  }
}

// What the lookup of a name takes for granted: after the folding, a ".."
// stands only in the run a relative name begins with, and a "." only at the
// end, behind no "..". Walked over every name of up to four components.
TEST(DosNames, FoldedDotsStandOnlyWhereTheLookupExpectsThem) {
  const std::vector<std::string> pieces = {".", "..", "A", "b."};
  std::vector<std::string> names = {""};
  std::size_t checked = 0;
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& name : names)
      for (const std::string& piece : pieces) longer.push_back(name + "\\" + piece);
    names = longer;
    for (const std::string& name : names) {
      for (const std::string& typed : {name.substr(1), name}) {
        const ParsedName parsed = parseDosName(typed);
        ASSERT_EQ(parsed.problem, NameProblem::none) << typed;
        const std::vector<std::string>& parts = parsed.components;
        const auto firstOther = std::find_if(
            parts.begin(), parts.end(), [](const std::string& part) { return part != ".."; });
        EXPECT_TRUE(std::find(firstOther, parts.end(), "..") == parts.end()) << typed;
        EXPECT_TRUE(!parsed.absolute || firstOther == parts.begin()) << typed;
        const auto dot = std::find(parts.begin(), parts.end(), ".");
        EXPECT_TRUE(dot == parts.end() || dot + 1 == parts.end()) << typed;
        EXPECT_TRUE(dot == parts.end() || dot == parts.begin() || dot[-1] != "..") << typed;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2u * (4 + 16 + 64 + 256));  // sentinel: every name was parsed
}

// A caller that takes one name after another apart into the same
// NameParts gets what parseDosName gives, whatever the name before left in
// it: a refused name stops part way through its components.
TEST(DosNames, NamePartsReusedGiveWhatParseDosNameGives) {
  const char* names[] = {"\\SOUNDS\\LONG-DIRECTORY\\BELL.WAV", "A\\B*\\C.WAV",
                         "OUT\\T0000005.VOC", "A\\BAD.WAVE\\C", "..\\A\\..\\..\\B",
                         "c:x.", "", "SUB\\.", "NUL.WAV", "A\\B\\C\\D\\E\\F\\G.H",
                         "A\\B.C.D\\E", "A\\B\\X*.WAV", "Q:\\A", "  b.  ", "SUB\\..\\."};
  const auto strings = [](const std::vector<std::string_view>& views) {
    return std::vector<std::string>(views.begin(), views.end());
  };
  NameParts reused;
  std::size_t compared = 0;
  for (const char* name : names) {
    takeNameApart(name, LastComponent::fileName, reused);
    const ParsedName parsed = parseDosName(name);
    EXPECT_EQ(reused.problem, parsed.problem) << name;
    EXPECT_EQ(reused.absolute, parsed.absolute) << name;
    EXPECT_EQ(strings(reused.components), parsed.components) << name;
    EXPECT_EQ(strings(reused.typed), parsed.typed) << name;
    if (!parsed.components.empty()) ++compared;
  }
  EXPECT_GE(compared, 8u);  // sentinel: most names left components to compare
}

TEST(DosNames, ShortNamesAreWhatTheSearchCanShow) {
  // Bytes 80h to FFh are name characters, UTF-8 or not, counted as bytes.
  for (const char* name : {"A", "A.WAV", "ABCDEFGH.VOC", "bell.wav", "X_1~$.{}", "A-B.C",
                           "\xc3\xa9.WAV", "R\xc3\xa9SUM\xc3\xa9.VOC", "R\xe9SUM\xe9.VOC",
                           "\xff.\x80"})
    EXPECT_TRUE(isShortName(name)) << name;
  for (const char* name : {"", ".C.WAV", "ABCDEFGHI.WAV", "A.WAVE", "A.", "A.B.C", "A B.WAV",
                           "A+B.WAV", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.WAV",
                           "A*.WAV", "NUL.WAV", "con", "Lpt1.Voc"})
    EXPECT_FALSE(isShortName(name)) << name;
}

}  // namespace
}  // namespace pelatone::dos
