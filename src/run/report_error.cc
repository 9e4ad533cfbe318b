/*
 * Writes the failure report to the console piece by piece and fills the caller's ErrorState from
 * the advice table on the way, so the printed texts and the final decision read the same fields.
 */
#include "run/report_error.h"

#include "errors/advice_table.h"

namespace pelatone {

AfterReport reportError(console::Console& console, ErrorState& error,
                        bool targetGiven) {
  console.beep();
  // Ends a line the failing step had begun, or leaves an empty line.
  console.writeLine("");
  console.writeLine("An error has ocurred. ");
  console.writeLine("");
  console.writeText("    Error type: ");
  // A code without advice, such as 1, leaves the three fields as the caller held them: a fresh
  // ErrorState prints empty texts and counts as recoverable.
  if (auto advice = adviceFor(error.errorCode)) {
    error.errorTypeText = advice->errorType;
    error.solutionText = advice->solution;
    error.recoverable = advice->recoverable;
  }
  console.writeLine(error.errorTypeText);
  console.writeLine("");
  console.writeText("    Solution: ");
  console.writeLine(error.solutionText);
  console.writeLine("");
  console.writeText("    Errorcode for future reference: ");
  console.writeNumber(error.errorCode, true);
  console.writeLine("");
  if (error.recoverable && !targetGiven) return AfterReport::startOver;
  return AfterReport::endProgram;
}

}  // namespace pelatone
