#include "recordfile/record_file_errors.h"

#include "errors/failure.h"

namespace pelatone {

using dos::DosError;

int criticalErrorCode(DosError error) {
  switch (error) {
    case DosError::writeProtected: return kPermissionDenied;
    case DosError::driveNotReady:  return kDiskNotReady;
    case DosError::badMedia:       return kDiskMediaError;
    case DosError::writeFault:     return kDeviceFault;
    case DosError::unknownUnit:    return kDeviceUnavailable;
    default:                       return kDeviceIoError;
  }
}

namespace {

bool isSharingOrLock(DosError error) {
  return error == DosError::sharingViolation || error == DosError::lockViolation;
}

}  // namespace

void raiseRefused(DosError error, DosError extended) {
  if (dos::isCritical(error)) raise(criticalErrorCode(error));
  if (isSharingOrLock(error) || isSharingOrLock(extended)) raise(kPermissionDenied);
  raise(kPathFileAccessError);
}

void raiseCreateFailure(DosError error) {
  if (dos::isCritical(error)) raise(criticalErrorCode(error));
  if (error == DosError::directoryFull) raise(kTooManyFiles);
  raise(kPathFileAccessError);
}

void raiseOpenFailure(DosError error) {
  if (dos::isCritical(error)) raise(criticalErrorCode(error));
  raise(kPathFileAccessError);
}

}  // namespace pelatone
