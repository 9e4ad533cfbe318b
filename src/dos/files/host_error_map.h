// The one table that turns a host errno into the DOS condition it stands for.
// The same errno can mean different things depending on what was being done:
// ENOENT when opening a file is a missing file, when creating one a missing
// directory.
#pragma once

#include "dos/files/dos_error.h"

namespace pelatone::dos {

enum class HostOperation {
  open,      // opening an existing file
  create,    // creating or truncating a file
  transfer,  // reading, writing or closing an open file
  search,    // reading a directory
};

/// The condition behind a failed host call (the DOS extended error).
DosError dosErrorFor(int hostErrno, HostOperation operation);

/// What the DOS call itself reports for a condition: sharing and lock
/// violations show as refused access, their cause only in the extended error.
DosError reportedError(DosError condition);

}  // namespace pelatone::dos
