// The line on standard error for a report that ends the program. It names
// the file the failure concerns and, where a Linux user would not guess the
// cause, says it: names longer than 8.3 that the search does not see, the
// rule of DOS names a name breaks, a backslash the shell took away.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "dos/files/dos_files.h"
#include "errors/error_state.h"
#include "run/command_line.h"

namespace pelatone {

struct SoundFormat;

/// The cause behind the words, or nothing: for any code, a drive other
/// than C:; for 53, a source that is a folder, or the long names the
/// pattern would match; for 75, a target that is a folder, with the form
/// that names a file in it (by the target format's extension); for 64, the
/// rules the name breaks and, for the output word of the command line, a
/// backslash the shell may have taken.
std::string causeOf(const ErrorState& error, const dos::DosFiles& files,
                    const CommandLine& commandLine, const SoundFormat* targetFormat = nullptr);

/// Writes the line: one with a cause always, one without it when endings
/// are noted.
void noteFailure(console::Console& console, const ErrorState& error,
                 const dos::DosFiles& files, const CommandLine& commandLine,
                 const SoundFormat* targetFormat = nullptr);

/// At the end of a run that converted what it saw: the files that a
/// wildcard input pattern would match but for the 8.3 rule, on one line,
/// at a terminal or not; nothing when there are none.
void noteUnseenNames(console::Console& console, const std::string& inputPattern,
                     const dos::DosFiles& files);

}  // namespace pelatone
