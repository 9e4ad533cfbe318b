// What a DOS call reports when it does not succeed. The host's errno values
// are mapped onto these in one table (host_error_map.h).
#pragma once

namespace pelatone::dos {

enum class DosError {
  none,
  fileNotFound,       // DOS error 2
  pathNotFound,       // DOS error 3
  accessDenied,       // DOS error 5 (EACCES, EPERM)
  insufficientMemory, // DOS error 8
  sharingViolation,   // extended error 20h
  lockViolation,      // extended error 21h
  directoryFull,      // creation refused: no free directory entry (ENOSPC, EDQUOT)
  fileExists,         // DOS error 80: a new file's name is taken (EEXIST), or is a
                      // link that a creation does not follow (ELOOP)
  diskFull,           // a write moved fewer bytes than asked (ENOSPC on write)
  stopRequested,      // a stop signal came (the host's Ctrl+Break): the call gave up
  // Critical errors: answered at once, never retried.
  writeProtected,     // EROFS
  driveNotReady,
  badMedia,
  writeFault,
  unknownUnit,        // ENXIO, ENODEV, a drive letter other than C:
  deviceError,        // EIO and any other disk failure
  other,              // anything else
};

/// True for the conditions DOS reports as critical disk errors.
constexpr bool isCritical(DosError e) {
  return e == DosError::writeProtected || e == DosError::driveNotReady ||
         e == DosError::badMedia || e == DosError::writeFault ||
         e == DosError::unknownUnit || e == DosError::deviceError;
}

}  // namespace pelatone::dos
