// Wildcard input patterns and output names derived from the found names.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// The files are written in the order c, A, b, so a listing in order of creation would fail the
// test. Their sample rates differ, which keeps the three inputs distinct when each output is
// checked against its own source.
TEST(Wildcards, ThreeMatchesConvertInDirectoryOrderSkippingHiddenFilesAndDirectories) {
  TempDir dir;
  const Bytes inA = wavFile(11025, 64), inB = wavFile(22050, 64), inC = wavFile(8000, 64);
  dir.write("c.wav", inC);
  dir.write("A.WAV", inA);
  dir.write("b.Wav", inB);
  dir.write(".H.WAV", wavFile(11025, 64));
  std::filesystem::create_directory(dir / "D.WAV");
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "V"});
  EXPECT_EQ(run.status, 0) << run.output;
  const auto a = run.output.find("Copying A.WAV to A.VOC...");
  const auto b = run.output.find("Copying B.WAV to B.VOC...");
  const auto c = run.output.find("Copying C.WAV to C.VOC...");
  // A text that is not found gives npos, the greatest value. A missing b would therefore pass a <
  // b but fail b < c, while a missing c would pass b < c, which is why c gets a check of its own.
  ASSERT_NE(a, std::string::npos) << run.output;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(c, std::string::npos);
  // Exactly three lines means that neither the hidden .H.WAV nor the directory D.WAV, both of
  // which fit the pattern, was tried.
  EXPECT_EQ(count(run.output, "Copying "), 3u);
  // The screen shows DOS names; each new file takes its source's own base.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{".H.WAV", "A.VOC", "A.WAV", "D.WAV", "b.VOC",
                                                   "b.Wav", "c.VOC", "c.wav"}));
  expectNothingLost(dir, "A.WAV", inA, "A.VOC", 'v');
  expectNothingLost(dir, "b.Wav", inB, "b.VOC", 'v');
  expectNothingLost(dir, "c.wav", inC, "c.VOC", 'v');
}

// A star that opens the pattern is replaced by the found base, so "*." gives "DRUM." and "*.VOICE"
// keeps its long extension. A star after other characters, as in "X*.VOC" or "C:*.VOC", stays as
// it is. Only the announced name is checked, not the status or the file, so a row says nothing
// about whether the conversion succeeds.
TEST(Wildcards, OutputPatternsNameEachOutput) {
  struct Case {
    std::string pattern, target;
  } cases[] = {
      {"*.VOC", "DRUM.VOC"}, {"*", "DRUM"},           {"*.", "DRUM."},
      {"*.VOICE", "DRUM.VOICE"}, {"NEW.VOC", "NEW.VOC"}, {"C:*.VOC", "C:*.VOC"},
      {"X*.VOC", "X*.VOC"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("DRUM.WAV", wavFile(11025, 64));
    const auto run = runPelatone(dir.path(), {"DRUM.WAV", c.pattern, "V"});
    EXPECT_NE(run.output.find("Copying DRUM.WAV to " + c.target + "..."), std::string::npos)
        << c.pattern << "\n" << run.output;
  }
}

TEST(Wildcards, StarDotStarIsRefusedBeforeAnythingIsCopied) {
  TempDir dir;
  dir.write("DRUM.WAV", wavFile(11025, 64));
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.*", "V"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("    Error type: File already exists\r\n"), std::string::npos);
  EXPECT_NE(run.output.find("reference:  58 \r\n"), std::string::npos);
  // With no such line, the refusal came before the first file's copy was announced.
  EXPECT_EQ(run.output.find("Copying"), std::string::npos);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"DRUM.WAV"});
}

TEST(Wildcards, TheDirectoryPrefixOfThePatternIsKept) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SOUNDS");
  const Bytes drum = wavFile(11025, 64);
  dir.write("SOUNDS/DRUM.WAV", drum);
  // An absolute DOS name of the temporary directory, drive letter included.
  std::string absolute = "C:" + dir.path().string() + "/SOUNDS/*.WAV";
  // DOS names separate directories by backslashes, so /tmp/t becomes C:\tmp\t here.
  for (auto& ch : absolute)
    if (ch == '/') ch = '\\';
  // Both patterns run in one directory, so the second run finds the first one's DRUM.VOC in place
  // and must still succeed.
  for (const std::string& pattern : {std::string("SOUNDS\\*.WAV"), absolute}) {
    const auto run = runPelatone(dir.path(), {pattern, "*.VOC", "V"});
    // The command line arrives upper-cased.
    std::string prefix = pattern.substr(0, pattern.rfind('\\') + 1);
    // For "SOUNDS\*.WAV" the prefix is the seven characters "SOUNDS\". The cast to unsigned char
    // is needed because toupper is undefined for negative values other than EOF.
    for (auto& ch : prefix) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(run.output.find("Copying " + prefix + "DRUM.WAV to DRUM.VOC..."), std::string::npos)
        << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    // The prefix belongs to the input alone: the output lands in the run's own directory, not in
    // SOUNDS.
    expectNothingLost(dir, "SOUNDS/DRUM.WAV", drum, "DRUM.VOC", 'v');
  }
}

// DRUM.WAV would match *.WAV in the current directory, so error 53 here comes from the drive
// letter.
TEST(Wildcards, AnotherDriveFindsNothing) {
  TempDir dir;
  dir.write("DRUM.WAV", wavFile(11025, 64));
  const auto run = runPelatone(dir.path(), {"A:*.WAV", "*.VOC", "V"});
  EXPECT_NE(run.output.find("reference:  53 \r\n"), std::string::npos);
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace pelatone::testing
