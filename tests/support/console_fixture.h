// A console on real host stand-ins for in-process tests: the screen goes to
// a file in a temporary directory, the keyboard reads replies from a pipe
// that holds the given input, and the working directory is that directory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console/console.h"
#include "run/machine.h"
#include "errors/failure.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

// Opens the screen file before the members that use its descriptor.
struct ConsoleFiles {
  explicit ConsoleFiles(const TempDir& dir, const std::string& input) {
    screenPath = (dir.path() / ".screen").string();
    screenFd = ::open(screenPath.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // The replies fit the pipe's buffer in every test that uses this.
    if (::write(fds[1], input.data(), input.size()) < 0) throw std::runtime_error("write failed");
    ::close(fds[1]);
    inputFd = fds[0];
  }
  ~ConsoleFiles() {
    ::close(screenFd);
    ::close(inputFd);
  }
  std::string screenPath;
  int screenFd = -1;
  int inputFd = -1;
};

struct ConsoleFixture {
  explicit ConsoleFixture(const std::string& input = "", const std::string& tail = "")
      : files(dir, input),
        workingDirectory(dir.path()),
        machine(settingsFor(files, tail)),
        video(machine.video),
        console(console::Devices{machine.video, machine.keyboard, machine.speaker,
                                 machine.interpreter, machine.interrupts, machine.clock,
                                 tail}) {}

  /// Everything written to the screen so far, as the bytes a pipe would get.
  std::string output() {
    video.flush();
    std::ifstream in(files.screenPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static MachineSettings settingsFor(const ConsoleFiles& files, const std::string& tail) {
    MachineSettings settings;
    settings.inputFd = files.inputFd;
    settings.outputFd = files.screenFd;
    settings.commandTail = tail;
    return settings;
  }

  TempDir dir;
  ConsoleFiles files;
  ScopedWorkingDirectory workingDirectory;
  Machine machine;
  dos::Video& video;
  console::Console console;
};

/// The code a call raises, or 0 when it raises none.
template <typename F>
int raisedCode(F&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace pelatone::testing
