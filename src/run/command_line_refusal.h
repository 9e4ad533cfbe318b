// Command lines that cannot be what the user typed. The shell expands
// wildcards and takes backslashes as escapes before the program sees its
// words: `pelatone *.wav v` in a folder with three WAV files arrives as four
// names, and converting them would overwrite the second with a copy of the
// first. Such a line is refused before anything is read or written, with one
// line on standard error that shows the quoting.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "dos/files/dos_files.h"
#include "run/command_line.h"

namespace pelatone {

/// One line on standard error, nothing on the screen, status 2.
[[noreturn]] void refuseCommandLine(console::Console& console, std::string_view cause);

/// Why the words cannot be what the user typed, with the command line they
/// would have typed, quoted: more than five words, or a third word that is
/// no format letter but holds a dot, a wildcard or a separator, or names an
/// existing file or directory (as `exists` says). Nothing when the words
/// can be as typed.
std::optional<std::string> expansionCause(
    const std::vector<std::string>& words,
    const std::function<bool(const std::string& word)>& exists);

/// Why a host word that holds a blank (and names an entry, or has one part
/// with a dot, as a name has) cannot be one name on the DOS command line, with the link that
/// gives the file a name without blanks beside it; nothing without one.
std::optional<std::string> blankNameCause(const std::vector<std::string>& hostArguments,
                                          const dos::DosFiles& files);

/// Refuses the typed words when expansionCause finds a cause, with
/// blankNameCause's cause where a host word holds a blank; a name exists
/// when the host has it as typed or the DOS layer resolves it.
void refuseExpandedWords(console::Console& console, const CommandLine& commandLine,
                         dos::DosFiles& files);

/// Refuses a first typed word that begins with "-", is longer than that and names
/// no existing file, like an unknown "--" option: an option of other
/// programs (-v, -help) is never taken for an input name. A lone "-" and a
/// file such as -A.WAV that exists are names like any other.
void refuseDashWord(console::Console& console, const CommandLine& commandLine,
                    dos::DosFiles& files);

}  // namespace pelatone
