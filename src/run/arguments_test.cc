/*
 * Checks how a command tail becomes a conversion job or the usage screen. A helper runs a tail
 * through the real splitting and reading and hands back the job; the usage test instead catches
 * the exception that ends the program, then inspects what the console fixture recorded.
 */
#include "run/arguments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/program_end.h"
#include "support/console_fixture.h"

namespace pelatone {
namespace {

using testing::ConsoleFixture;

ConversionJob jobFromTail(const std::string& tail) {
  ConsoleFixture f;
  ConversionJob job;
  // Stale values that reading must overwrite; were one to survive, the empty tail's job would not
  // equal a default one.
  job.inputPattern = "left over";
  job.speed = 99;
  readArguments(f.console, readCommandLine(tail), job);
  return job;
}

TEST(ReadArguments, FillsAllFiveFieldsFromTheWords) {
  // &H5622 is hexadecimal for 22050, 22050abc is read up to its first letter, and 6 and 7 lie past
  // the fifth word.
  const auto job = jobFromTail("  in.wav out.voc wav &H5622 22050abc 6 7");
  EXPECT_EQ(job.inputPattern, "IN.WAV");
  EXPECT_EQ(job.outputPattern, "OUT.VOC");
  EXPECT_EQ(job.targetLetter, "WAV");  // stored whole, not cut to a letter
  EXPECT_EQ(job.targetFormat, nullptr);
  EXPECT_EQ(job.speed, 22050.0f);
  EXPECT_EQ(job.size, 22050.0f);
}

// &HAC44 is 44100 taken as a signed 16-bit number: 44100 - 65536 = -21436.
TEST(ReadArguments, NumericWords) {
  struct Case {
    std::string word;
    float value;
  } cases[] = {
      {"&H5622", 22050}, {"&HAC44", -21436}, {"22050abc", 22050},
      {"abc", 0},        {"11025.5", 11025.5f}, {"&H", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(jobFromTail("A B C " + c.word).speed, c.value) << c.word;
  EXPECT_TRUE(std::isinf(jobFromTail("A B C 1 1E999").size));
  // A size is kept whole beyond single precision's 24 bits.
  EXPECT_EQ(jobFromTail("A B C 1 16777217").size, 16777217.0);
  EXPECT_EQ(jobFromTail("A B C 1 &H7FFF").size, 32767.0);
}

TEST(ReadArguments, MissingWordsGiveEmptyTextsAndZeros) {
  const auto job = jobFromTail("A.WAV B.VOC");
  EXPECT_EQ(job.inputPattern, "A.WAV");
  EXPECT_EQ(job.targetLetter, "");
  EXPECT_EQ(job.targetFormat, nullptr);
  EXPECT_EQ(job.speed, 0.0f);
  EXPECT_EQ(job.size, 0.0f);
  EXPECT_EQ(jobFromTail(""), ConversionJob{});
}

TEST(ShowUsage, OnlyAWholeTailOfQuestionMarkOrSlashQuestionMark) {
  for (const std::string tail : {"?", "/?", " ?"}) {
    ConsoleFixture f;
    ConversionJob job;
    try {
      readArguments(f.console, readCommandLine(tail), job);
      ADD_FAILURE() << "no usage screen for " << tail;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, kExitNormal);
    }
    const std::string out = f.screen();
    // The beep, then the empty line that opens the usage text.
    EXPECT_EQ(out.substr(0, 3), "\a\r\n");
    EXPECT_NE(out.find("\r\n                [speed] [size]\r\n"), std::string::npos);
    EXPECT_TRUE(out.ends_with("respective holders.\r\n"));
  }
  // Only leading blanks are dropped from a tail, so "? " keeps its last one and does not match,
  // unlike " ?" above.
  for (const std::string tail : {"? ", "/? X", "??"}) {
    ConsoleFixture f;
    ConversionJob job;
    EXPECT_NO_THROW(readArguments(f.console, readCommandLine(tail), job)) << tail;
  }
}

}  // namespace
}  // namespace pelatone
