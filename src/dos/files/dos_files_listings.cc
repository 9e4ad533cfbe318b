// The kept directory listings across the changes made through these files:
// a creation tells the listing of its directory of the new file when the
// directory's stat before and just after it shows that nothing else
// changed the directory meanwhile; a removal makes the listing be read
// afresh when next needed.
#include <sys/stat.h>

#include "dos/files/dos_files.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::optional<struct stat> DosFiles::directoryBeforeCreation(const ResolvedName& name) const {
  if (!listings_.holds(name.hostDirectory)) return std::nullopt;
  // The stat made by the lookup just before serves as the one before, as
  // nothing has been changed through these files since.
  if (lookedUp_ && lookedUp_->directory == name.hostDirectory) return lookedUp_->info;
  struct stat info {};
  if (host_.stat(name.hostDirectory.c_str(), &info) != 0) return std::nullopt;
  return info;
}

void DosFiles::noteCreation(const ResolvedName& name, const std::optional<struct stat>& before,
                            bool created) {
  struct stat after {};
  if (created && host_.stat(name.hostDirectory.c_str(), &after) == 0)
    listings_.noteCreated(name.hostDirectory, lastHostComponent(name.hostPath), *before, after);
  else
    listings_.forget(name.hostDirectory);
}

}  // namespace pelatone::dos
