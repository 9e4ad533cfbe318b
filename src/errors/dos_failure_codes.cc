#include "errors/dos_failure_codes.h"

#include <optional>

#include "errors/failure.h"

namespace pelatone {

using dos::DosError;
using dos::DosStep;

namespace {

struct CodeRow {
  DosError condition;
  std::optional<DosStep> step;  // none: whatever the step
  int code;
};

constexpr CodeRow kCodeTable[] = {
    // A name refused before anything is opened.
    {DosError::noName, std::nullopt, kBadFileNameOrNumber},
    {DosError::badName, std::nullopt, kBadFileName},
    {DosError::deviceName, std::nullopt, kDeviceUnavailable},
    {DosError::badCommandLine, std::nullopt, kBadFileName},
    // A file shared or locked by another is refused access; any other
    // refusal to open, create or transfer is a path or file access error.
    {DosError::pathNotFound, DosStep::opening, kPathNotFound},
    {DosError::sharingViolation, DosStep::opening, kPermissionDenied},
    {DosError::lockViolation, DosStep::opening, kPermissionDenied},
    {DosError::directoryFull, DosStep::creating, kTooManyFiles},
    {DosError::sharingViolation, DosStep::transferring, kPermissionDenied},
    {DosError::lockViolation, DosStep::transferring, kPermissionDenied},
    {DosError::diskFull, DosStep::transferring, kDiskFull},
    // COPY tells a missing directory, a refused access and a full disk apart.
    {DosError::pathNotFound, DosStep::copying, kPathNotFound},
    {DosError::accessDenied, DosStep::copying, kPermissionDenied},
    {DosError::sharingViolation, DosStep::copying, kPermissionDenied},
    {DosError::lockViolation, DosStep::copying, kPermissionDenied},
    {DosError::diskFull, DosStep::copying, kDiskFull},
    {DosError::directoryFull, DosStep::copying, kDiskFull},
    // A program that cannot be started.
    {DosError::insufficientMemory, DosStep::startingProgram, kOutOfMemory},
    {DosError::other, DosStep::startingProgram, kIllegalFunctionCall},
};

int criticalCode(DosError condition) {
  switch (condition) {
    case DosError::writeProtected: return kPermissionDenied;
    case DosError::driveNotReady: return kDiskNotReady;
    case DosError::badMedia: return kDiskMediaError;
    case DosError::writeFault: return kDeviceFault;
    case DosError::unknownUnit: return kDeviceUnavailable;
    default: return kDeviceIoError;
  }
}

}  // namespace

int failureCodeFor(dos::DosFailure failure) {
  if (failure.error == DosError::none) return 0;
  if (dos::isCritical(failure.error)) return criticalCode(failure.error);
  for (const CodeRow& row : kCodeTable) {
    if (row.condition == failure.error && (!row.step || *row.step == failure.step))
      return row.code;
  }
  return kPathFileAccessError;
}

void raiseDosFailure(DosError error, DosStep step, std::optional<std::string> fileName) {
  throw Failure(failureCodeFor({error, step}), std::move(fileName));
}

}  // namespace pelatone
