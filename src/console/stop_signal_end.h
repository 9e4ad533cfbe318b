// The end of the program at a stop signal from the host (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE), wherever the program noticed it.
#pragma once

#include <cstdint>

#include "dos/devices/video.h"

namespace pelatone::console {

/// Ends the program with 128 plus the signal's number; SIGINT first shows
/// "*Break*" and a line end at the cursor, as Ctrl+C at a reply does. No key
/// is awaited: the signal may come from no one at the keyboard.
[[noreturn]] void endByStopSignal(dos::Video& video, std::uint8_t attribute, int signal);

/// The same when a stop signal has come; nothing happens otherwise.
void endIfStopSignalled(dos::Video& video, std::uint8_t attribute);

}  // namespace pelatone::console
