// An existing file moved out of its name's way while a host program named
// as interpreter writes under the name, and moved back over whatever the
// program left there when the program's copy is not kept. The program
// writes where it is told, so the old file is safe only where it is not.
#include <sys/stat.h>

#include <cerrno>

#include "dos/files/dos_files.h"
#include "dos/files/hidden_names.h"
#include "dos/files/host_error_map.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {
namespace {

// A hidden name left by a run that was killed may hold the next count.
constexpr int kHiddenNameTries = 16;

}  // namespace

DosStatus DosFiles::setAside(const ResolvedName& name, SetAside& aside) {
  aside = SetAside{};
  clearLeftovers(name.hostDirectory, name.hostPath);
  lookedUp_.reset();
  listings_.forget(name.hostDirectory);
  for (int tries = 0;; ++tries) {
    const std::string hidden =
        childPath(name.hostDirectory, hiddenNameFor(++replacementsMade_, name.hostPath));
    // The hidden name must be free: rename would put the file over one.
    struct stat taken {};
    if (host_.lstat(hidden.c_str(), &taken) == 0) {
      if (tries + 1 == kHiddenNameTries) return fail(DosError::fileExists);
      continue;
    }
    if (host_.rename(name.hostPath.c_str(), hidden.c_str()) != 0)
      return failCreation(errno, name.hostDirectory);
    aside.targetPath = name.hostPath;
    aside.directory = name.hostDirectory;
    aside.hiddenPath = hidden;
    return DosError::none;
  }
}

DosStatus DosFiles::putBack(SetAside& aside) {
  if (aside.empty()) return DosError::none;
  lookedUp_.reset();
  listings_.forget(aside.directory);
  if (host_.rename(aside.hiddenPath.c_str(), aside.targetPath.c_str()) != 0)
    return failCreation(errno, aside.directory);
  aside = SetAside{};
  return DosError::none;
}

DosStatus DosFiles::discard(SetAside& aside) {
  if (aside.empty()) return DosError::none;
  lookedUp_.reset();
  listings_.forget(aside.directory);
  if (host_.unlink(aside.hiddenPath.c_str()) != 0)
    return fail(dosErrorFor(errno, HostOperation::open), errno);
  aside = SetAside{};
  return DosError::none;
}

}  // namespace pelatone::dos
