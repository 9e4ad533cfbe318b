/*
 * Each raiser tests for a critical error first, so that a device condition keeps its own code,
 * then for the one special condition its call may have, and ends in the path and file access
 * error.
 */
#include "recordfile/record_file_errors.h"

#include "dos/host_error_map.h"
#include "errors/failure.h"

namespace pelatone {

using dos::DosError;

namespace {

bool isSharingOrLock(DosError error) {
  return error == DosError::sharingViolation || error == DosError::lockViolation;
}

}  // namespace

void raiseRefused(DosError error, DosError extended) {
  if (dos::isCritical(error)) raise(dos::criticalFailureCode(error));
  // A call that reports plain refusal still raises permission denied when its extended error names
  // the sharing or lock violation.
  if (isSharingOrLock(error) || isSharingOrLock(extended)) raise(kPermissionDenied);
  raise(kPathFileAccessError);
}

void raiseCreateFailure(DosError error) {
  if (dos::isCritical(error)) raise(dos::criticalFailureCode(error));
  if (error == DosError::directoryFull) raise(kTooManyFiles);
  raise(kPathFileAccessError);
}

void raiseOpenFailure(DosError error) {
  if (dos::isCritical(error)) raise(dos::criticalFailureCode(error));
  raise(kPathFileAccessError);
}

}  // namespace pelatone
