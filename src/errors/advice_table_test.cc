// The advice table walked: every code from 1 to 255 stands in exactly one
// row, and the texts of that row are the ones that the error report, the
// last-resort report and the line on standard error write for the code.
#include "errors/advice_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/program_end.h"
#include "run/failure_line.h"
#include "run/program.h"
#include "run/report_error.h"
#include "run/run_flow.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone {
namespace {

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

// A solution as the report shows it behind its label: on the next line when
// it does not fit into the 66 columns left, a carriage return in it ending
// the line.
std::string shownSolution(std::string_view solution) {
  std::string shown = solution.size() > 66 ? "\r\n" : "";
  for (const char c : solution) shown += c == '\r' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

TEST(AdviceTable, EveryCodeHasOneRowWhoseTextsTheReportsWrite) {
  testing::TempDir dir;
  testing::ScopedWorkingDirectory cwd(dir.path());
  for (const AdviceRow& row : adviceRows()) {
    EXPECT_GE(row.first, 1);
    EXPECT_LE(row.last, 255);
  }
  for (int code = 1; code <= 255; ++code) {
    const AdviceRow* row = onlyRowFor(code);
    if (row == nullptr) continue;
    const std::string_view type = row->advice ? row->advice->errorType : "";
    const std::string_view meaning = row->meaning.empty() ? "Unprintable error" : row->meaning;
    // The line on standard error gives one text a code, whichever report
    // ended the program: the type, or the meaning behind an Internal one.
    const std::string_view words = type == "Internal" ? meaning : type;
    const std::string line = "pelatone: error " + std::to_string(code) +
                             (words.empty() ? "" : ": " + std::string(words)) + "\n";

    ProgramOnFiles reported;
    ErrorState& error = reported.program().state.error;
    error.errorCode = code;
    const AfterReport next = reportError(reported.program().console, error, "");
    const std::string solution(row->advice ? row->advice->solution : "");
    EXPECT_EQ(reported.screen(),
              testing::reportBlock(std::string(type), shownSolution(solution), code))
        << code;
    const bool recoverable = row->advice ? row->advice->recoverable : true;
    EXPECT_EQ(next == AfterReport::startOver, recoverable) << code;
    noteFailure(reported.program().console, error, reported.program().machine.files,
                reported.program().commandLine);
    EXPECT_EQ(reported.errors(), line) << code;

    ProgramOnFiles lastResortReported;
    int status = -1;
    try {
      lastResort(lastResortReported.program(), code, "the error report");
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, kExitAfterError) << code;
    EXPECT_EQ(lastResortReported.screen(),
              "\r\n" + std::string(meaning) + " in the error report\r\n")
        << code;
    EXPECT_EQ(lastResortReported.errors(), line) << code;
  }
}

}  // namespace
}  // namespace pelatone
