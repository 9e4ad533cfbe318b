// The job from the command line: the usage screen, or up to five words
// split at blanks and tabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "convert/conversion_job.h"

namespace pelatone {

/// Up to five words; the sixth and everything after it are ignored.
std::vector<std::string> splitWords(std::string_view tail);

/// Shows the usage screen for a tail of exactly "?" or "/?" (which ends the
/// program), else sets all five fields of the job from the words.
void readArguments(console::Console& console, ConversionJob& job);

/// The usage screen; ends the program with status 0.
[[noreturn]] void showUsage(console::Console& console);

}  // namespace pelatone
