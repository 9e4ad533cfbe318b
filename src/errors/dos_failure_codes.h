// The one table that turns a DOS condition, in the step it happened in,
// into the program's numbered error code. The DOS layer hands up conditions
// only; every part that raises for a DOS call raises through here.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "dos/files/dos_error.h"
#include "dos/files/dos_files.h"
#include "errors/failure.h"

namespace pelatone {

/// A row of the failure table: what a condition means in one step, or, for
/// a row without a step, in every step that has no row of its own for it.
/// Every condition has one row without a step; no step has two rows.
struct FailureRow {
  dos::DosError condition;
  std::optional<dos::DosStep> step;
  int code;
};

/// The rows of the table, for the tests that walk it.
std::span<const FailureRow> failureRows();

/// The numbered code for a failed DOS call: the code of the row for the
/// condition in its step, else of the condition's row for every step; 0 for
/// no failure.
int failureCodeFor(dos::DosFailure failure);

/// Raises the failure's numbered code, with the name of the file the DOS
/// call worked on when there is one, and what is known of its cause.
[[noreturn]] void raiseDosFailure(dos::DosError error, dos::DosStep step,
                                  std::optional<std::string> fileName = std::nullopt,
                                  std::string cause = {});
/// The same for a failure that may carry the host's errno: its reason, in
/// the host's words, is the cause ("disk quota exceeded").
[[noreturn]] void raiseDosFailure(dos::DosFailure failure,
                                  std::optional<std::string> fileName = std::nullopt);
/// The failures those raise, for a caller that raises them later.
Failure dosFailureOf(dos::DosError error, dos::DosStep step, std::optional<std::string> fileName,
                     std::string cause);
Failure dosFailureOf(dos::DosFailure failure, std::optional<std::string> fileName);

/// The host's words for an errno, starting in lower case; empty for 0.
std::string hostReason(int hostErrno);

}  // namespace pelatone
