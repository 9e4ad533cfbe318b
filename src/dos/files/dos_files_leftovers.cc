// The hidden files that runs killed while they replaced a name left beside
// it. A run that replaces the name removes those whose process is gone,
// before it makes its own; a file of a process still running is its work
// in progress and is left alone.
#include <signal.h>

#include <cerrno>
#include <utility>

#include "dos/files/dos_files.h"
#include "dos/files/hidden_names.h"
#include "dos/files/host_error_map.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {

bool DosFiles::processRuns(long pid) const {
  return host_.kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void DosFiles::clearLeftovers(const std::string& directory, const std::string& targetPath) {
  // The directory is read for them once a run: only another killed run
  // could add one later, and it is found by the next run.
  auto found = leftovers_.find(directory);
  if (found == leftovers_.end()) {
    std::vector<std::string> hidden;
    std::vector<std::string> names;
    if (host_.readDirectory(directory.c_str(), names) == 0)
      for (std::string& name : names)
        if (looksHidden(name)) hidden.push_back(std::move(name));
    found = leftovers_.emplace(directory, std::move(hidden)).first;
  }
  std::vector<std::string>& hidden = found->second;
  const std::string_view name = lastHostComponent(targetPath);
  for (auto entry = hidden.begin(); entry != hidden.end();) {
    const long owner = hiddenNameOwner(*entry, name);
    if (owner == 0 || processRuns(owner)) {
      ++entry;
      continue;
    }
    const std::string path = childPath(directory, *entry);
    if (host_.unlink(path.c_str()) != 0 && errno != ENOENT)
      unremovedLeftovers_.push_back({path, {dosErrorFor(errno, HostOperation::open),
                                            DosStep::creating, errno}});
    listings_.forget(directory);
    entry = hidden.erase(entry);
  }
}

std::vector<DosFiles::Unremoved> DosFiles::takeUnremovedLeftovers() {
  return std::exchange(unremovedLeftovers_, {});
}

}  // namespace pelatone::dos
