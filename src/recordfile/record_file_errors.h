// How the failures that the DOS file layer reports become the numbered
// errors of the record file.
#pragma once

#include "dos/dos_error.h"

namespace pelatone {

/// Raises for a refused call: a critical error as its own code, a sharing or
/// lock violation (in the call's report or the extended error) as 70,
/// anything else as 75.
[[noreturn]] void raiseRefused(dos::DosError error, dos::DosError extended);

/// Raises for a failed creation: a critical error as its own code, a full
/// directory as 67, anything else as 75.
[[noreturn]] void raiseCreateFailure(dos::DosError error);

/// Raises for an open that failed other than by refused access: a critical
/// error as its own code, anything else as 75.
[[noreturn]] void raiseOpenFailure(dos::DosError error);

}  // namespace pelatone
