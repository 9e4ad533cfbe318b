// The kind of terminal the host's TERM names.
#pragma once

namespace pelatone::dos {

/// A terminal that takes no escape sequences: TERM unset (nullptr), empty or
/// "dumb". It is written to as a pipe is, and read a line at a time with its
/// own echo and editing.
bool isPlainTerminal(const char* term);

}  // namespace pelatone::dos
