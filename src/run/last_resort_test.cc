// The last-resort report (a failure while a report is being written, which
// no outside fault can bring about) ends the program with status 1 and,
// when standard output is not a terminal, one line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "console/program_end.h"
#include "run/program.h"
#include "run/run_flow.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"

namespace pelatone {
namespace {

// The screen is a file, or a pseudo-terminal whose other end gives what it
// showed; standard error is a file.
struct Ending {
  int status = -1;
  std::string screen;
  std::string errors;
};

Ending lastResortWith(bool screenIsTerminal) {
  testing::TempDir dir;
  testing::ScopedWorkingDirectory cwd(dir.path());
  testing::ScreenFile screenFile;
  testing::ScreenFile errorFile;
  int terminal = -1;
  MachineSettings settings;
  if (screenIsTerminal) {
    terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    ::grantpt(terminal);
    ::unlockpt(terminal);
    settings.outputFd = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  } else {
    settings.outputFd = screenFile.fd();
  }
  settings.outputIsTerminal = screenIsTerminal;
  settings.inputFd = ::open("/dev/null", O_RDONLY);
  settings.errorFd = errorFile.fd();
  Ending ending;
  {
    Machine machine(settings);
    Program program(machine);
    try {
      lastResort(program, 61, "the error report");
    } catch (const ProgramEnd& end) {
      ending.status = end.status;
    }
  }
  if (screenIsTerminal) {
    char shown[4096];
    const ssize_t n = ::read(terminal, shown, sizeof shown);
    if (n > 0) ending.screen.assign(shown, static_cast<std::size_t>(n));
    ::close(terminal);
  } else {
    ending.screen = screenFile.contents();
  }
  ending.errors = errorFile.contents();
  ::close(settings.inputFd);
  if (screenIsTerminal) ::close(settings.outputFd);
  return ending;
}

TEST(LastResort, EndsWithStatusOneAndTellsAScriptOnlyWhenTheScreenIsNotATerminal) {
  const Ending toFile = lastResortWith(false);
  EXPECT_EQ(toFile.status, kExitAfterError);
  EXPECT_EQ(toFile.screen, "\r\nDisk full in the error report\r\n");
  EXPECT_EQ(toFile.errors, "pelatone: error 61: Disk is full\n");

  const Ending toTerminal = lastResortWith(true);
  EXPECT_EQ(toTerminal.status, kExitAfterError);
  EXPECT_NE(toTerminal.screen.find("Disk full in the error report"), std::string::npos)
      << toTerminal.screen;
  EXPECT_EQ(toTerminal.errors, "");
}

}  // namespace
}  // namespace pelatone
