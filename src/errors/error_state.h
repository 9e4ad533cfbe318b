// The values of the error trap: the code being reported and the advice
// chosen for it.
#pragma once

#include <optional>
#include <string>

namespace pelatone {

struct ErrorState {
  int errorCode = 0;
  std::string errorTypeText;
  std::string solutionText;
  bool recoverable = true;
  /// The file the failure concerns, as the failed step named it; nothing
  /// for a failure that concerns none.
  std::optional<std::string> fileName;
  /// What the raise knew of the cause; empty when it knew nothing more.
  std::string cause;

  bool operator==(const ErrorState&) const = default;
};

}  // namespace pelatone
