// The one flow of a run: from the command line through the prompts and the
// search to the chime and the end, with the error trap around it.
#pragma once

#include "run/program.h"

namespace pelatone {

/// Runs the program until it ends; gives the exit status.
int runProgram(Program& program);

/// Asks for the target format letter; any reply, the empty one included,
/// is stored.
void askTargetFormat(Program& program);

/// Converts every match of the input pattern, from the first. Gives false
/// when a conversion refused the format letter, so that the flow asks for
/// it again and searches again from the first match.
bool convertMatches(Program& program);

/// The report of a failure the error trap cannot take (one raised while a
/// report is being written), made by the system itself; ends the program
/// with status 1.
[[noreturn]] void lastResort(Program& program, int code, const char* place);

/// 21 rising and 41 falling tones.
void completionChime(console::Console& console);

}  // namespace pelatone
