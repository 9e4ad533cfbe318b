// The job from the command line: the usage screen, the version, a refused
// option, or up to five words split at blanks and tabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "convert/conversion_job.h"

namespace pelatone {

inline constexpr std::size_t kMaxWords = 5;

/// Up to `limit` words; the one after and everything behind it are ignored.
std::vector<std::string> splitWords(std::string_view tail, std::size_t limit = kMaxWords);

/// Shows the usage screen for a tail of exactly "?", "/?", "--HELP" or "-H",
/// and the version line for "--VERSION" or "-V" typed in upper case (each
/// ends the program); refuses a
/// tail whose first word begins with "--" otherwise (status 2). Else sets
/// all five fields of the job from the words.
void readArguments(console::Console& console, ConversionJob& job);

/// The usage screen; ends the program with status 0.
[[noreturn]] void showUsage(console::Console& console);

}  // namespace pelatone
