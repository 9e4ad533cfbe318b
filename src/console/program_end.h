// The end of the process, as a signal that unwinds to the program's entry,
// which closes files, stops tones and gives the terminal back before it
// returns the exit status.
#pragma once

namespace pelatone {

enum ExitStatus : int {
  kExitNormal = 0,       // normal end, usage screen
  kExitAfterError = 1,   // an error report that ends the program; last resort
  kExitInterrupted = 130 // Ctrl+C or end of input at a prompt
};

struct ProgramEnd {
  int status;
  /// After Ctrl+C: wait for a key before leaving, when on a terminal.
  bool waitForKey = false;
};

[[noreturn]] inline void endProgram(int status) { throw ProgramEnd{status}; }

}  // namespace pelatone
