/*
 * Turns the errno of a failed host call, with the kind of operation, into a DOS condition by
 * searching one constant table from the top. A row without an operation fits whatever was being
 * done, and an errno that no row fits becomes DosError::other. reportedError is a separate second
 * step that narrows a condition to what the DOS call itself returns.
 */
#include "dos/files/host_error_map.h"

#include <cerrno>
#include <optional>

namespace pelatone::dos {
namespace {

struct ErrnoRow {
  int hostErrno;
  std::optional<HostOperation> operation;  // none: whatever was being done
  DosError condition;
};

// The first fitting row wins, so a row for one operation would have to stand above a general row
// for the same errno. ENOENT during a transfer fits none of its three rows and comes out as other.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, HostOperation::open, DosError::fileNotFound},
    {ENOENT, HostOperation::search, DosError::fileNotFound},
    {ENOENT, HostOperation::create, DosError::pathNotFound},
    {ENOTDIR, std::nullopt, DosError::pathNotFound},
    {EACCES, std::nullopt, DosError::accessDenied},
    {EPERM, std::nullopt, DosError::accessDenied},
    {EISDIR, std::nullopt, DosError::accessDenied},
    {ETXTBSY, std::nullopt, DosError::sharingViolation},
    {EAGAIN, HostOperation::open, DosError::lockViolation},
    {EAGAIN, HostOperation::transfer, DosError::lockViolation},
    // No room is a full disk, whatever was being done.
    {ENOSPC, std::nullopt, DosError::diskFull},
    {EDQUOT, std::nullopt, DosError::diskFull},
    {EMFILE, std::nullopt, DosError::tooManyOpenFiles},
    {ENFILE, std::nullopt, DosError::tooManyOpenFiles},
    {EEXIST, HostOperation::create, DosError::fileExists},
    {ELOOP, HostOperation::create, DosError::fileExists},
    // Beyond the file-size limit (SIGXFSZ is ignored): no more room either.
    {EFBIG, HostOperation::transfer, DosError::diskFull},
    {EROFS, std::nullopt, DosError::writeProtected},
    {ENOMEDIUM, std::nullopt, DosError::driveNotReady},
    {EMEDIUMTYPE, std::nullopt, DosError::badMedia},
    {EIO, std::nullopt, DosError::deviceError},
    {ENXIO, std::nullopt, DosError::unknownUnit},
    {ENODEV, std::nullopt, DosError::unknownUnit},
};

}  // namespace

DosError dosErrorFor(int hostErrno, HostOperation operation) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.hostErrno == hostErrno && (!row.operation || *row.operation == operation))
      return row.condition;
  }
  return DosError::other;
}

DosError reportedError(DosError condition) {
  // ETXTBSY leaves dosErrorFor as sharingViolation and this function as accessDenied, so keep the
  // first value where the cause is still wanted.
  if (condition == DosError::sharingViolation || condition == DosError::lockViolation)
    return DosError::accessDenied;
  return condition;
}

}  // namespace pelatone::dos
