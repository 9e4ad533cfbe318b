// The program segment prefix: the command tail as DOS would hold it.
#pragma once

#include <string>

namespace pelatone::dos {

/// The arguments after the program name (argv[0]) joined with one blank each (their own blanks and tabs
/// kept), cut to 126 characters.
std::string commandTailFromArguments(int argc, const char* const* argv);

}  // namespace pelatone::dos
