// What a run does when the copy cannot be made, when a file is converted
// onto itself, and when a later match fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// Each target makes the copy fail for its own reason: the first names a folder that is not there
// (code 76), the second has a wildcard character in the name of a single output (code 64).
TEST(CopyFailures, ACopyThatCannotBeMadeIsReportedAndLeavesNoFile) {
  struct Case {
    std::string target;
    std::string report;
  } cases[] = {
      {"NODIR\\OUT.VOC",
       reportBlock("Path not found", "Make sure that the path is correct.", 76)},
      {"OUT?.VOC",
       reportBlock("Bad file name", "Check that the file name has the correct specs.", 64)},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that a file left by the first cannot be counted against the
    // second.
    TempDir dir;
    const Bytes input = wavFile(11025, 200);
    dir.write("IN.WAV", input);
    const auto run = runPelatone(dir.path(), {"IN.WAV", c.target, "V"});
    EXPECT_EQ(run.status, 1) << c.target;
    // Matching the end of the output ties the report to the copy: it must follow the copying line
    // at once, with nothing printed after it.
    EXPECT_TRUE(run.output.ends_with("Copying IN.WAV to " + c.target + "...\r\n" + c.report))
        << run.output;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.WAV"});
    EXPECT_EQ(dir.read("IN.WAV"), input);
  }
}

TEST(CopyFailures, AFileConvertedOntoItselfIsConvertedInPlace) {
  TempDir dir;
  const Bytes input = wavFile(22050, 200);
  dir.write("SELF.WAV", input);
  // The names differ only in case and must be taken as one file; a second file, self.wav, would
  // show up in the list of names below.
  const auto run = runPelatone(dir.path(), {"SELF.WAV", "self.wav", "V"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"SELF.WAV"});
  const Bytes out = dir.read("SELF.WAV");
  // Checked first and fatal, because the iterators below reach 32 bytes into the output.
  ASSERT_EQ(out.size(), input.size());
  EXPECT_EQ(std::string(out.begin(), out.begin() + 8), "Creative");
  // Only the first 32 bytes may change; the rest of the old WAV header and the samples stay where
  // they were.
  EXPECT_EQ(Bytes(out.begin() + 32, out.end()), Bytes(input.begin() + 32, input.end()));
}

TEST(CopyFailures, AFailureInTheThirdOfFiveMatchesEndsTheRunThere) {
  TempDir dir;
  const Bytes input = wavFile(11025, 100);
  for (const std::string name : {"A.WAV", "B.WAV", "C.WAV", "D.WAV", "E.WAV"})
    dir.write(name, input);
  // The third output name is taken by a directory, which cannot be opened
  // as the working file.
  std::filesystem::create_directory(dir / "C.VOC");
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "V"});
  // The status is 1 although A.WAV and B.WAV were converted before the failure.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Error type: Path/File access error"), std::string::npos)
      << run.output;
  expectNothingLost(dir, "A.WAV", input, "A.VOC", 'v');
  expectNothingLost(dir, "B.WAV", input, "B.VOC", 'v');
  EXPECT_FALSE(dir.exists("D.VOC"));
  EXPECT_FALSE(dir.exists("E.VOC"));
  // Missing outputs alone would also fit a run that went on and failed at D; no copying line shows
  // that D was not even begun.
  EXPECT_EQ(run.output.find("Copying D.WAV"), std::string::npos);
  const Bytes second = dir.read("B.VOC");
  EXPECT_EQ(std::string(second.begin(), second.begin() + 8), "Creative");
}

}  // namespace
}  // namespace pelatone::testing

namespace pelatone::testing {
namespace {

TEST(CopyFailures, AnEmptyOutputNameIsReportedAsAnEmptyNameAndCopiesNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SND");
  dir.write("SND/IN.WAV", wavFile(11025, 100));
  // Only the input is on the command line, so the blank line answers for the output name and v for
  // the type.
  const auto run = runPelatone(dir.path(), {"SND\\IN.WAV"}, {.input = "\nv\n"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.output.ends_with(reportBlock("Internal", "None. Error in program code.", 52)))
      << run.output;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"SND"});
}

TEST(CopyFailures, ASlashSeparatedPathConvertsTheFileItNames) {
  TempDir dir;
  std::filesystem::create_directory(dir / "snd");
  const Bytes named = wavFile(22050, 100);
  dir.write("snd/bell.wav", named);
  dir.write("bell.wav", wavFile(8000, 50));  // same name in the working directory
  const auto run = runPelatone(dir.path(), {"snd/bell.wav", "snd/*.voc", "v"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Copying SND/BELL.WAV to SND/BELL.VOC..."), std::string::npos)
      << run.output;
  // The speed tells the two inputs apart: 8000 Hz here would mean that the folder was dropped and
  // the other bell.wav read.
  EXPECT_NE(run.output.find("sampled at 22050 Hz"), std::string::npos);
  expectNothingLost(dir, "snd/bell.wav", named, "snd/bell.voc", 'v');
}

}  // namespace
}  // namespace pelatone::testing
