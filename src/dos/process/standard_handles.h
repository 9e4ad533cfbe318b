// The three standard handles the program is started with.
#pragma once

namespace pelatone::dos {

/// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so
/// that no file the program opens later takes a standard handle's number
/// (and with it the screen's text or the keyboard's replies).
void openClosedStandardHandles();

}  // namespace pelatone::dos
