// The report of a failure that the error trap cannot take: one that happens
// while a report is being written, or one the program cannot recover from.
#pragma once

#include <string_view>

#include "dos/devices/video.h"

namespace pelatone {

/// Writes the meaning and the place of the failure, each after a line end.
/// Writes directly to the screen: the console services may be what failed.
void lastResortReport(dos::Video& video, int code, std::string_view place);

}  // namespace pelatone
