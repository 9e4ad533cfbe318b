// The program segment prefix: the command tail as DOS would hold it.
#pragma once

#include <string>

namespace pelatone::dos {

/// The arguments after the program name (argv[0]) joined with one blank
/// each (their own blanks and tabs kept). Unlike the 126 characters a DOS
/// program segment holds, the host's whole tail is kept, so that long host
/// paths arrive whole.
std::string commandTailFromArguments(int argc, const char* const* argv);

}  // namespace pelatone::dos
