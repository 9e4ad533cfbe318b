// The line on standard error for a report that ends the program. It names
// the file the failure concerns and, where a Linux user would not guess the
// cause, says it: names longer than 8.3 that the search does not see, the
// rule of DOS names a name breaks, a backslash the shell took away.
#pragma once

#include <string>

#include "console/console.h"
#include "dos/files/dos_files.h"
#include "errors/error_state.h"
#include "run/command_line.h"

namespace pelatone {

/// The words behind the code: the advice type, or the code's own meaning
/// where the type says only "Internal".
std::string errorWordsFor(const ErrorState& error);

/// The cause behind the words, or nothing: for 53, the long names the
/// pattern would match; for 64, the rules the name breaks and, for the
/// output word of the command line, a backslash the shell may have taken.
std::string causeOf(const ErrorState& error, const dos::DosFiles& files,
                    const CommandLine& commandLine);

/// Writes the line, when endings are noted at all.
void noteFailure(console::Console& console, const ErrorState& error,
                 const dos::DosFiles& files, const CommandLine& commandLine);

}  // namespace pelatone
