// The values of the error trap: the code being reported, the advice chosen
// for it, and whether a report is running.
#pragma once

#include <string>

namespace pelatone {

struct ErrorState {
  int errorCode = 0;
  std::string errorTypeText;
  std::string solutionText;
  bool recoverable = true;
  /// A report is being written: a failure now goes to the last resort.
  bool reporting = false;

  bool operator==(const ErrorState&) const = default;
};

}  // namespace pelatone
