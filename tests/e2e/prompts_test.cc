// The questions of a run, answered through a pipe; the start-over after a
// recoverable error while no format is set.
#include <gtest/gtest.h>

#include <regex>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// The word CLOCK matches only output that has gone through withFixedClock, so a test that compares
// against this text must not use run.output as it is.
const std::string kBanner =
    "\r\nPelatone v2.0   Sound Format Converter Utility by Jorn Taveck :(  CLOCK\r\n\r\n";
// Has no line break at its end because the reply is echoed on the same line: a test adds the
// letter and "\r\n", or "\r\n" alone for an empty reply.
const std::string kFormatPrompt =
    "Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? ";

TEST(Prompts, EmptyCommandLineAsksInputOutputAndFormatInOrder) {
  TempDir dir;
  const Bytes input = wavFile(22050, 500);
  dir.write("BELL.WAV", input);
  const auto run = runPelatone(dir.path(), {}, {.input = "bell.wav\nbell.voc\nv\n"});
  EXPECT_EQ(run.status, 0);
  // Comparing the whole screen fixes the order of the three questions and the echo of each reply.
  // The source typed as bell.wav is reported as BELL.WAV, its spelling on the disk, while the
  // target keeps the spelling typed.
  EXPECT_EQ(withFixedClock(run.output),
            kBanner +
                "Enter input filename: bell.wav\r\n\r\n"
                "Enter output filename: bell.voc\r\n\r\n" +
                kFormatPrompt + "v\r\n"
                "Copying BELL.WAV to bell.voc...\r\n"
                "\r\n"
                "Checking format of input file...\r\n"
                "\r\n"
                "The file was sampled at 22050 Hz.\r\n"
                "\r\n"
                "Converting MicroSoft WAV to Creative Labs VOC...\r\n"
                "\r\n");
  expectNothingLost(dir, "BELL.WAV", input, "bell.voc", 'v');
}

TEST(Prompts, OnlyTheInputNameGivenAsksOutputAndFormat) {
  TempDir dir;
  const Bytes input = wavFile(11025, 100);
  dir.write("BELL.WAV", input);
  const auto run = runPelatone(dir.path(), {"bell.wav"}, {.input = "out.wav\nw\n"});
  EXPECT_EQ(run.status, 0);
  expectNothingLost(dir, "BELL.WAV", input, "out.wav", 'w');
  const std::string out = withFixedClock(run.output);
  // Only the start is compared: it shows that the input name on the command line was not asked for
  // again, and leaves the later messages open.
  EXPECT_TRUE(out.starts_with(kBanner + "Enter output filename: out.wav\r\n\r\n" +
                              kFormatPrompt + "w\r\nCopying BELL.WAV to out.wav...\r\n"))
      << out;
}

TEST(Prompts, EmptyFormatReplyAndNoMatchStartsOverAndAsksEverythingAgain) {
  TempDir dir;
  // Six replies serve two rounds of three questions. The empty third one leaves the format unset,
  // so the missing file is reported and the run starts over; in the second round W sets it, and
  // the same error ends the run.
  const auto run = runPelatone(dir.path(), {},
                               {.input = "none.wav\nout.voc\n\nnone.wav\nout.voc\nW\n"});
  const std::string report =
      reportBlock("File not found", "Please enter a file that exists.", 53);
  const std::string questions = "Enter input filename: none.wav\r\n\r\n"
                                "Enter output filename: out.voc\r\n\r\n" +
                                kFormatPrompt;
  EXPECT_EQ(withFixedClock(run.output),
            kBanner + questions + "\r\n" + report + kBanner + questions + "W\r\n" + report);
  EXPECT_EQ(run.status, 1);
}

TEST(Prompts, EndOfInputAtAQuestionEndsTheRunAtOnce) {
  TempDir dir;
  // The directory is empty, so bell.wav does not exist, yet the run must still reach the second
  // question and stop there: status 130 tells this apart from a reported error, which gives 1.
  const auto run = runPelatone(dir.path(), {}, {.input = "bell.wav\n"});
  EXPECT_EQ(run.status, 130);
  EXPECT_NE(run.output.find("Enter output filename: "), std::string::npos);
  EXPECT_TRUE(dir.names().empty());
}

TEST(Prompts, AnInvalidLetterAsksForTheFormatAgainAndConvertsFromTheFirstMatch) {
  TempDir dir;
  const Bytes a = wavFile(11025, 100), b = wavFile(22050, 100);
  dir.write("A.WAV", a);
  dir.write("B.WAV", b);
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "WAV"}, {.input = "v\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string out = run.output;
  // The word WAV is not taken for W: the target's name stays blank in this line, the bell sounds
  // and the question follows.
  const auto refused = out.find("Converting MicroSoft WAV to \r\n\a" + kFormatPrompt + "v\r\n");
  ASSERT_NE(refused, std::string::npos) << out;
  // The copies are looked for only after the new question, since a "Copying" line printed before
  // it would not show that the run went back to the first match.
  const std::string after = out.substr(refused);
  EXPECT_NE(after.find("Copying A.WAV to A.VOC..."), std::string::npos);
  EXPECT_NE(after.find("Copying B.WAV to B.VOC..."), std::string::npos);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.VOC", "A.WAV", "B.VOC", "B.WAV"}));
  expectNothingLost(dir, "A.WAV", a, "A.VOC", 'v');
  expectNothingLost(dir, "B.WAV", b, "B.VOC", 'v');
}

}  // namespace
}  // namespace pelatone::testing
