// A stand-in for a host program that COMSPEC names, served in the fuzzed
// process through the host calls: no process is started, and every path it
// writes goes through the run folder's fence. It takes the command as such
// a program would ("copy SOURCE TARGET >nul", the names as host paths) and
// does one of the things a real one may do, the ways a copy goes wrong
// among them.
#pragma once

#include "dos/process/host_calls.h"

namespace pelatone::fuzz {

enum class StandIn {
  builtIn,         // COMSPEC empty: no stand-in
  nothing,         // copies nothing, exit status 0
  nothingFailing,  // copies nothing, exit status 3
  empty,           // leaves an empty file
  copies,          // copies the source
  half,            // copies half of it
  copiesMore,      // copies it, then appends to the copy
  killed,          // ends by a signal (SIGKILL) having copied half
  notStarted,      // cannot be started (ENOENT)
};
inline constexpr unsigned kStandIns = 9;

/// The COMSPEC for a stand-in: a program name that is not COMMAND.COM.
inline constexpr const char* kStandInComspec = "/fuzz/copy.exe";

/// Serves host.runProgram with the stand-in, over the host's calls as they
/// are when this is called (fenced, faults laid).
void serveStandIn(dos::HostCalls& host, StandIn standIn);

}  // namespace pelatone::fuzz
