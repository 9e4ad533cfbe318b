// The job from the command line: the usage screen, the version, a refused
// option, or the first five words.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "run/command_line.h"

namespace pelatone {

/// Shows the usage screen for a tail of exactly "?", "/?", "--HELP" or "-H"
/// (the last two with the notes for the host after it),
/// and the version line for "--VERSION" or "-V" typed in upper case (each
/// ends the program); refuses a
/// tail whose first word begins with "--" otherwise (status 2). Else sets
/// all five fields of the job from the first five words.
void readArguments(console::Console& console, const CommandLine& commandLine,
                   ConversionJob& job);

/// The refusal of an option word that does not stand alone on the line
/// (status 2 follows): "<typed> stands alone" for one of the option words,
/// "unknown option <typed>" for any other. The word is the typed one
/// upper-cased, as the tail gives it.
std::string optionRefusal(std::string_view word, const std::string& typed);

/// Whether the usage screen is followed by the lines a user of the host
/// needs: the files converted, 8.3 names, quoting, the chime, the manual.
enum class UsageNotes { none, forTheHost };

/// The usage screen, and the notes; ends the program with status 0.
[[noreturn]] void showUsage(console::Console& console, UsageNotes notes);

}  // namespace pelatone
