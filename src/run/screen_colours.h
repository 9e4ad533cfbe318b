// The program writes in the colours the user's screen already has.
#pragma once

#include "console/console.h"

namespace pelatone {

/// Takes the colours of the cell at the cursor (the row above on rows 24
/// and 49) as the colours of all later output.
void keepScreenColours(console::Console& console);

}  // namespace pelatone
