// The clock of the banner line: the time of day in 12-hour form.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace pelatone {

/// From a time text "hh:mm:ss": a blank, the hour without leading zero, the
/// colon and minutes, then " A.M." or " P.M.".
std::string clockTextFrom(std::string_view timeText);

/// The clock text of the time of day now.
std::string clockText(console::Console& console);

}  // namespace pelatone
