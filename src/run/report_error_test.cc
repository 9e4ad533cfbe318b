#include "run/report_error.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "errors/advice_table.h"
#include "support/console_fixture.h"
#include "support/transcript.h"

namespace pelatone {
namespace {

using testing::ConsoleFixture;

TEST(ReportError, ExactReportsAndWhatFollowsThem) {
  struct Case {
    int code;
    std::string type, solution;
    bool startsOver;  // with no target format set
  } cases[] = {
      {53, "File not found", "Please enter a file that exists.", true},
      {58, "File already exists", "Please specify a file that has not been created.", true},
      {64, "Bad file name", "Check that the file name has the correct specs.", true},
      {75, "Path/File access error", "Please enter a valid path and file.", true},
      {76, "Path not found", "Make sure that the path is correct.", true},
      {52, "Internal", "None. Error in program code.", false},
      {12, "Internal", "None. Error in program code.", false},
      {61, "Disk is full", "Free up disk space.", false},
      {70, "Permission denied", "Unlock the file.", false},
      {71, "Disk not ready", "Close the drive door or make sure there is a disk in it.", false},
      {72, "Disk-media error", "Check the disk. Physical flaw in disk detected", false},
      {73, "Feature unavailable",
       "None. The last feature is unavailable in this version of DOS.", false},
      {14, "Out of string space", "Free up more memory.", false},
      {77, "Not an 8-bit mono PCM file",
       "Make it 8-bit mono PCM: sox IN.WAV -b 8 -c 1 -r 22050 OUT.WAV", false},
      {78, "File too large for VOC", "A VOC holds less than 16 MiB: convert it to WAV or SND.",
       false},
      {1, "", "", true},
      {66, "", "", true},
  };
  for (const auto& c : cases) {
    ConsoleFixture f;
    ErrorState error;
    error.errorCode = c.code;
    const auto next = reportError(f.console, error, false);
    EXPECT_EQ(f.screen(), testing::reportBlock(c.type, c.solution, c.code)) << c.code;
    EXPECT_EQ(next == AfterReport::startOver, c.startsOver) << c.code;

    ErrorState again;
    again.errorCode = c.code;
    EXPECT_EQ(reportError(f.console, again, true), AfterReport::endProgram) << c.code;
  }
}

TEST(ReportError, OutOfMemorySolutionStandsOnItsOwnLines) {
  ConsoleFixture f;
  ErrorState error;
  error.errorCode = 7;
  EXPECT_EQ(reportError(f.console, error, false), AfterReport::endProgram);
  EXPECT_EQ(f.screen(),
            testing::reportBlock("Out of memory",
                      "\r\nRelease memory by exiting multi-tasking environments\r\n"
                      "and releasing TSR's.",
                      7));
}

TEST(ReportError, EndsALineTheFailingStepHadBegun) {
  ConsoleFixture f;
  f.console.writeText("Copying A.WAV to B.VOC");
  ErrorState error;
  error.errorCode = 53;
  reportError(f.console, error, false);
  EXPECT_EQ(f.screen().substr(0, 26), "Copying A.WAV to B.VOC\a\r\nA");
}

TEST(AdviceTable, NoCodeFallsUnderTwoRowsAndUncoveredCodesHaveNone) {
  for (int code : {1, 8, 15, 60, 65, 66, 79, 200}) EXPECT_FALSE(adviceFor(code)) << code;
  for (int code : {2, 6, 9, 13, 16, 52, 54, 57, 59, 62, 63, 67, 69, 74})
    EXPECT_EQ(adviceFor(code)->errorType, "Internal") << code;
}

TEST(AdviceTable, MeaningsForTheLastResortReport) {
  const std::pair<int, std::string_view> cases[] = {
      {5, "Illegal function call"}, {7, "Out of memory"}, {25, "Device fault"},
      {53, "File not found"},       {61, "Disk full"},    {76, "Path not found"},
      {77, "Not an 8-bit mono PCM file"}, {78, "File too large for VOC"},
      // Codes without a text of their own, covered by a row or not.
      {50, "Unprintable error"},    {73, "Unprintable error"},
      {1, "Unprintable error"},     {300, "Unprintable error"},
  };
  for (const auto& [code, meaning] : cases) EXPECT_EQ(meaningOf(code), meaning) << code;
}

}  // namespace
}  // namespace pelatone
