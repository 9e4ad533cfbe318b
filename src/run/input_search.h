// The search over the input pattern through the DOS directory search: the
// transfer area, the first and the next match, the name found.
#pragma once

#include <string>

#include "console/console.h"
#include "run/output_naming.h"
#include "run/run_state.h"

namespace pelatone {

/// Where the transfer area and the search text stand in the data segment;
/// the area's own layout is the interrupt's (dos/search/interrupts.h).
inline constexpr std::uint16_t kTransferAreaOffset = 0x0100;
inline constexpr std::uint16_t kSearchTextOffset = 0x0200;

/// The pattern up to and including its last backslash or slash; empty
/// without one.
std::string directoryPrefixOf(const std::string& inputPattern);

/// Makes the transfer area blanks, all 43 bytes.
void clearTransferArea(RunState& state);
/// Hands the transfer area to DOS.
void setTransferArea(console::Console& console, RunState& state);
/// The first match of inputPattern into state.foundName (empty for none)
/// and, for a match, its state.targetPath by the output pattern (the job's,
/// taken apart). Raises 58 for an output "*.*".
void findFirstInput(console::Console& console, RunState& state, const OutputPattern& output);
/// The next match, as findFirstInput.
void findNextInput(console::Console& console, RunState& state, const OutputPattern& output);
/// Puts the found name of the area, up to the first NUL, in `name`, whose
/// room is reused.
void putFoundName(const RunState& state, std::string& name);

}  // namespace pelatone
