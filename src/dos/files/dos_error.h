// What a DOS call reports when it does not succeed, and the step it failed
// in. The host's errno values are mapped onto these in one table
// (host_error_map.h); the program's numbered codes are made from them in
// another, on the program's side (errors/dos_failure_codes.h).
#pragma once

namespace pelatone::dos {

enum class DosError {
  none,
  fileNotFound,       // DOS error 2
  pathNotFound,       // DOS error 3
  accessDenied,       // DOS error 5 (EACCES, EPERM)
  tooManyOpenFiles,   // DOS error 4 (EMFILE, ENFILE)
  insufficientMemory, // DOS error 8
  sharingViolation,   // extended error 20h
  lockViolation,      // extended error 21h
  directoryFull,      // creation refused: no free directory entry
  fileExists,         // DOS error 80: a new file's name is taken (EEXIST), or is a
                      // link that a creation does not follow (ELOOP)
  diskFull,           // no room left: a write moved fewer bytes than asked, or
                      // ENOSPC or EDQUOT at any call
  stopRequested,      // a stop signal came (the host's Ctrl+Break): the call gave up
  notCopied,          // a host program named as interpreter left no new file under
                      // the target of a COPY
  // Names and commands refused before any file is touched.
  noName,             // an empty name
  badName,            // a character DOS refuses, a wildcard, a malformed part
  deviceName,         // the name of a device
  badCommandLine,     // a command given a parameter too few or too many
  badCommand,         // a command the interpreter does not know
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

/// The step of the work in which a DOS call failed: the same condition
/// means different things in different steps.
enum class DosStep {
  naming,           // taking a name apart before anything is opened
  opening,          // opening an existing file
  creating,         // creating a missing file
  transferring,     // reading, writing, seeking or closing an open file
  copying,          // the interpreter's COPY
  searching,        // a directory search or DIR
  startingProgram,  // starting the command interpreter's program
};

struct DosFailure {
  DosError error = DosError::none;
  DosStep step = DosStep::naming;
  /// The host's errno behind the condition, kept for the reason it gives;
  /// 0 when no host call failed.
  int hostErrno = 0;

  bool operator==(const DosFailure&) const = default;
};

/// What a DOS call gives back: the error it reports, which is what the call
/// compares as, and the condition behind it in full, with the host's errno,
/// as the extended error tells them. They differ where DOS reports a
/// sharing or lock violation as refused access.
struct DosStatus {
  DosError error = DosError::none;
  DosError condition = DosError::none;
  int hostErrno = 0;

  constexpr DosStatus() = default;
  /// A status of no host call: the condition is the error reported.
  constexpr DosStatus(DosError reported) : error(reported), condition(reported) {}
  constexpr DosStatus(DosError reported, DosError full, int errnoBehind)
      : error(reported), condition(full), hostErrno(errnoBehind) {}
  constexpr operator DosError() const { return error; }
  constexpr bool ok() const { return error == DosError::none; }
  /// The failure in full, in the step it happened in.
  constexpr DosFailure failure(DosStep step) const { return {condition, step, hostErrno}; }
};

}  // namespace pelatone::dos
