// The program: the machine it runs on, its console, its command line, its
// one record file and the values of the run.
#pragma once

#include "console/console.h"
#include "recordfile/record_file.h"
#include "run/command_line.h"
#include "run/machine.h"
#include "run/run_state.h"

namespace pelatone {

struct Program {
  explicit Program(Machine& m)
      : machine(m),
        console(console::Devices{m.video, m.keyboard, m.speaker, m.interpreter,
                                 m.interrupts, m.clock, &m.errorOutput}),
        commandLine(readCommandLine(m.commandTail, m.arguments)),
        workingFile(m.files) {}

  Machine& machine;
  console::Console console;
  /// Parsed once; every start of the flow takes the job from it again.
  const CommandLine commandLine;
  RecordFile workingFile;
  RunState state;
};

/// Stops any tone, closes the record file and sets every value of the run
/// back to its start; the screen, cursor and colours stay as they are.
void resetRun(Program& program);

}  // namespace pelatone
