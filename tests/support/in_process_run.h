// A whole run of the program in the test's own process, on a real temporary
// directory (the working directory for the run), with replies from a pipe
// and host calls that a test may change before the run starts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "run/machine.h"
#include "run/program.h"
#include "run/run_flow.h"
#include "support/reply_pipe.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

struct InProcessRun {
  int status;
  std::string screen;  // what the run wrote, as a pipe gets it
  std::string errors;  // what it wrote on standard error
};

inline InProcessRun runInProcess(const TempDir& dir, const std::string& tail,
                                 const std::string& replies,
                                 const std::function<void(dos::HostCalls&)>& inject) {
  ScreenFile screen;
  ScreenFile errors;
  ReplyPipe replyPipe(replies);
  ScopedWorkingDirectory workingDirectory(dir.path());
  MachineSettings settings;
  settings.inputFd = replyPipe.readFd();
  settings.outputFd = screen.fd();
  settings.errorFd = errors.fd();
  settings.commandTail = tail;
  Machine machine(settings);
  inject(machine.host);
  auto program = std::make_unique<Program>(machine);
  const int status = runProgram(*program);
  return {status, screen.contents(), errors.contents()};
}

}  // namespace pelatone::testing
