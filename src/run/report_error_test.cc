// The error report: its exact texts and what follows it; and the advice
// table walked: every code from 1 to 255 stands in exactly one row that the
// error report, the last-resort report and the line on standard error all
// read, with a few codes pinned to the whole texts those reports write.
#include "run/report_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/program_end.h"
#include "errors/advice_table.h"
#include "run/failure_line.h"
#include "run/program.h"
#include "run/run_flow.h"
#include "support/console_fixture.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"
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
  // Several of these lie right beside codes that have advice, as 8 between 7 and 9, or 60 between
  // 59 and 61, so a row reaching one code too far shows here.
  for (int code : {1, 8, 15, 60, 65, 66, 79, 200}) EXPECT_FALSE(adviceFor(code)) << code;
  for (int code : {2, 6, 9, 13, 16, 52, 54, 57, 59, 62, 63, 67, 69, 74})
    EXPECT_EQ(adviceFor(code)->errorType, "Internal") << code;
}

// These meanings are separate from the advice types: 61 is "Disk full" here but "Disk is full" in
// the report, and 73 has advice but no meaning of its own.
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

// The advice table walked and pinned through the reports that read it.
// A program whose screen and standard error are files, so that the line
// for standard error is written and both can be read back.
class ProgramOnFiles {
 public:
  ProgramOnFiles() : nothingToRead_(::open("/dev/null", O_RDONLY)) {}
  ~ProgramOnFiles() { ::close(nothingToRead_); }

  Program& program() { return program_; }
  std::string screen() {
    machine_.video.flush();
    return screen_.contents();
  }
  std::string errors() const { return errors_.contents(); }

 private:
  MachineSettings settings() const {
    MachineSettings s;
    s.inputFd = nothingToRead_;
    s.outputFd = screen_.fd();
    s.errorFd = errors_.fd();
    return s;
  }

  testing::ScreenFile screen_;
  testing::ScreenFile errors_;
  int nothingToRead_;
  Machine machine_{settings()};
  Program program_{machine_};
};

const AdviceRow* onlyRowFor(int code) {
  const AdviceRow* found = nullptr;
  int rows = 0;
  for (const AdviceRow& row : adviceRows()) {
    if (code >= row.first && code <= row.last) {
      found = &row;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 1) << code;
  return rows == 1 ? found : nullptr;
}

// What each report makes of one code, then what follows the report, the
// whole texts written out: a code without advice (the report keeps the
// empty values it held), one whose solution breaks onto lines of its own,
// an Internal one, and the recoverable and final ones the program raises.
struct PinnedCode {
  int code;
  std::string type;
  std::string shownSolution;  // as the report shows it behind its label
  bool startsOver;
  std::string errorLine;   // standard error, after either report
  std::string lastResort;  // the screen of the last-resort report
};

const PinnedCode kPinned[] = {
    {1, "", "", true, "pelatone: error 1\n", "\r\nUnprintable error in the error report\r\n"},
    {7, "Out of memory",
     "\r\nRelease memory by exiting multi-tasking environments\r\nand releasing TSR's.", false,
     "pelatone: error 7: Out of memory\n", "\r\nOut of memory in the error report\r\n"},
    {52, "Internal", "None. Error in program code.", false,
     "pelatone: error 52: Bad file name or number\n",
     "\r\nBad file name or number in the error report\r\n"},
    {53, "File not found", "Please enter a file that exists.", true,
     "pelatone: error 53: File not found\n", "\r\nFile not found in the error report\r\n"},
    {61, "Disk is full", "Free up disk space.", false, "pelatone: error 61: Disk is full\n",
     "\r\nDisk full in the error report\r\n"},
    {64, "Bad file name", "Check that the file name has the correct specs.", true,
     "pelatone: error 64: Bad file name\n", "\r\nBad file name in the error report\r\n"},
    {75, "Path/File access error", "Please enter a valid path and file.", true,
     "pelatone: error 75: Path/File access error\n",
     "\r\nPath/File access error in the error report\r\n"},
    {77, "Not an 8-bit mono PCM file",
     "Make it 8-bit mono PCM: sox IN.WAV -b 8 -c 1 -r 22050 OUT.WAV", false,
     "pelatone: error 77: Not an 8-bit mono PCM file\n",
     "\r\nNot an 8-bit mono PCM file in the error report\r\n"},
};

struct Reported {
  std::string screen;
  std::string errors;
  AfterReport next;
};

// The error report for a code, then the line on standard error that
// follows it when the program ends.
Reported errorReport(int code) {
  ProgramOnFiles reported;
  ErrorState& error = reported.program().state.error;
  error.errorCode = code;
  const AfterReport next = reportError(reported.program().console, error, false);
  const std::string screen = reported.screen();
  noteFailure(reported.program().console, error, reported.program().machine.files,
              reported.program().commandLine);
  return {screen, reported.errors(), next};
}

// The last-resort report for a code, which always ends the program.
Reported lastResortReport(int code) {
  ProgramOnFiles reported;
  int status = -1;
  try {
    lastResort(reported.program(), code, "the error report");
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, kExitAfterError) << code;
  return {reported.screen(), reported.errors(), AfterReport::endProgram};
}

TEST(AdviceTable, PinnedCodesReadTheirWholeTexts) {
  testing::TempDir dir;
  testing::ScopedWorkingDirectory cwd(dir.path());
  for (const PinnedCode& c : kPinned) {
    const Reported report = errorReport(c.code);
    EXPECT_EQ(report.screen, testing::reportBlock(c.type, c.shownSolution, c.code)) << c.code;
    EXPECT_EQ(report.next == AfterReport::startOver, c.startsOver) << c.code;
    EXPECT_EQ(report.errors, c.errorLine) << c.code;
    const Reported last = lastResortReport(c.code);
    EXPECT_EQ(last.screen, c.lastResort) << c.code;
    EXPECT_EQ(last.errors, c.errorLine) << c.code;
  }
}

TEST(AdviceTable, EveryCodeHasOneRowThatEveryReportReads) {
  testing::TempDir dir;
  testing::ScopedWorkingDirectory cwd(dir.path());
  for (const AdviceRow& row : adviceRows()) {
    EXPECT_GE(row.first, 1);
    EXPECT_LE(row.last, 255);
    EXPECT_LE(row.first, row.last);
  }
  int advised = 0;
  for (int code = 1; code <= 255; ++code) {
    const AdviceRow* row = onlyRowFor(code);
    if (row == nullptr) continue;
    const std::string number = std::to_string(code);
    const Reported report = errorReport(code);
    const Reported last = lastResortReport(code);
    // The error report names the row's type and the code; without advice
    // it keeps the empty values it held and lets the run start over.
    const std::string_view type = row->advice ? row->advice->errorType : "";
    EXPECT_TRUE(report.screen.starts_with("\a\r\nAn error has ocurred. \r\n\r\n    Error type: " +
                                          std::string(type) + "\r\n"))
        << code;
    EXPECT_TRUE(report.screen.ends_with("Errorcode for future reference:  " + number + " \r\n\r\n"))
        << code;
    EXPECT_EQ(report.next == AfterReport::startOver, row->advice ? row->advice->recoverable : true)
        << code;
    // The last-resort report names the code's meaning.
    EXPECT_EQ(last.screen, "\r\n" + std::string(meaningOf(code)) + " in the error report\r\n")
        << code;
    // One line a code on standard error, whichever report ended the program.
    EXPECT_EQ(report.errors, last.errors) << code;
    EXPECT_TRUE(report.errors.starts_with("pelatone: error " + number)) << code;
    if (row->advice) ++advised;
  }
  // The sentinel: the walk reached codes with advice, not only empty rows.
  EXPECT_GT(advised, 60);
}

}  // namespace
}  // namespace pelatone
