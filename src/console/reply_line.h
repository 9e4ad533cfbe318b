// The reply line: one line typed in answer to a question, at most 255
// characters, read at the cursor and echoed through the screen.
//
// On a terminal the reply is edited as it is typed: overwriting at the start
// of every reply, Ins switches to inserting and back; Backspace and Del
// delete; Left and Right move (Right at the end adds a blank); Home and End
// jump; Ctrl+End erases to the end; Esc erases the whole reply; Tab inserts
// blanks up to the next multiple of 8 characters; Enter ends the reply. A
// character beyond 255 is refused with the bell.
//
// From a pipe or file the reply is one line; characters beyond 255 are
// dropped with a bell each, and the reply is echoed where a typed one would
// stand, unless a terminal read a line at a time has shown it already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/devices/keyboard.h"
#include "dos/devices/video.h"

namespace pelatone::console {

inline constexpr std::size_t kReplyLimit = 255;

/// Reads one reply line at the cursor, echoing it in `attribute`, and
/// leaves the cursor behind the reply (no line end).
/// Ctrl+C: the keys typed ahead are discarded, "*Break*" and a line end are
/// written behind the reply, and ProgramEnd{130, waitForKey = true,
/// interrupted} is thrown. End of input: the same with waitForKey = false,
/// endOfInput. A stop signal from the host (SIGINT among them, which is how
/// Ctrl+C comes from a terminal in its own line mode) ends the reading and
/// the program (endByStopSignal). The terminal's mode is given back on every
/// way out.
std::string readReplyLine(dos::Keyboard& keyboard, dos::Video& video,
                          std::uint8_t attribute);

}  // namespace pelatone::console
