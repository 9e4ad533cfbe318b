// A console on real host stand-ins for in-process tests: a temporary
// working directory, the screen written to an unnamed temporary file, the
// keyboard reading the given replies from a pipe (closed behind them, so a
// question too many ends the program), the built-in command interpreter.
#pragma once

#include <string>

#include "console/console.h"
#include "dos/command/command_interpreter.h"
#include "dos/devices/clock.h"
#include "dos/devices/keyboard.h"
#include "dos/devices/speaker.h"
#include "dos/devices/video.h"
#include "dos/files/dos_files.h"
#include "dos/process/host_calls.h"
#include "dos/search/interrupts.h"
#include "support/reply_pipe.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

struct ConsoleFixture {
  explicit ConsoleFixture(const std::string& replies = "")
      : replyPipe(replies),
        console(console::Devices{video, keyboard, speaker, interpreter, interrupts, clock}) {}

  /// What the console has written so far, line ends as CR LF.
  std::string screen() {
    video.flush();
    return screenFile.contents();
  }

  TempDir dir;
  ScopedWorkingDirectory workingDirectory{dir.path()};
  dos::HostCalls host;
  dos::DosFiles files{host};
  ScreenFile screenFile;
  dos::Video video{screenFile.fd(), false};
  ReplyPipe replyPipe;
  dos::Keyboard keyboard{host, replyPipe.readFd(), false};
  dos::Speaker speaker;
  dos::CommandInterpreter interpreter{files, video, ""};
  dos::Interrupts interrupts{files};
  dos::Clock clock;
  console::Console console;
};

}  // namespace pelatone::testing
