// The end of the process, as a signal that unwinds to the program's entry,
// which closes files, stops tones and gives the terminal back before it
// returns the exit status.
#pragma once

namespace pelatone {

enum ExitStatus : int {
  kExitNormal = 0,       // normal end, usage screen, version
  kExitAfterError = 1,   // an error report that ends the program; last resort;
                         // a failed write to standard output; a failed read
                         // of standard input
  kExitRefused = 2,      // a command line that cannot be what the user typed
  kExitInterrupted = 130 // Ctrl+C or end of input at a prompt
};

/// Why a run ended early, for the line a script reads on standard error.
enum class EndCause { none, interrupted, endOfInput, readError };

struct ProgramEnd {
  int status;
  /// After Ctrl+C: wait for a key before leaving, when on a terminal.
  bool waitForKey = false;
  EndCause cause = EndCause::none;
};

[[noreturn]] inline void endProgram(int status) { throw ProgramEnd{status}; }

}  // namespace pelatone
