// The error report: a bell, the error type, a solution and the code, then
// the decision between starting the run over and ending the program.
#pragma once

#include <string>

#include "console/console.h"
#include "errors/error_state.h"

namespace pelatone {

enum class AfterReport { startOver, endProgram };

/// Writes the report for error.errorCode, setting the advice values from the
/// table. A recoverable code starts over only while no target format has
/// been given.
AfterReport reportError(console::Console& console, ErrorState& error, bool targetGiven);

}  // namespace pelatone
