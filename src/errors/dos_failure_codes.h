// The one table that turns a DOS condition, in the step it happened in,
// into the program's numbered error code. The DOS layer hands up conditions
// only; every part that raises for a DOS call raises through here.
#pragma once

#include <optional>
#include <string>

#include "dos/files/dos_error.h"

namespace pelatone {

/// The numbered code for a failed DOS call: a critical disk error as its
/// own code (70, 71, 72, 25, 68, 57) whatever the step, else the row of the
/// table for the condition in its step, else 75.
int failureCodeFor(dos::DosFailure failure);

/// Raises the failure's numbered code, with the name of the file the DOS
/// call worked on when there is one.
[[noreturn]] void raiseDosFailure(dos::DosError error, dos::DosStep step,
                                  std::optional<std::string> fileName = std::nullopt);

}  // namespace pelatone
