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
        dosFiles(host),
        video(files.screenFd, false),
        keyboard(files.inputFd, false),
        interpreter(dosFiles, video, ""),
        interrupts(dosFiles),
        console(console::Devices{video, keyboard, speaker, interpreter, interrupts, clock, tail}) {}

  /// Everything written to the screen so far, as the bytes a pipe would get.
  std::string output() {
    video.flush();
    std::ifstream in(files.screenPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TempDir dir;
  ConsoleFiles files;
  ScopedWorkingDirectory workingDirectory;
  dos::HostCalls host;
  dos::DosFiles dosFiles;
  dos::Video video;
  dos::Keyboard keyboard;
  dos::Speaker speaker;
  dos::CommandInterpreter interpreter;
  dos::Interrupts interrupts;
  dos::Clock clock;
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
