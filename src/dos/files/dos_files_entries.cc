// Directory entries as the directory search and DIR see them.
#include <sys/stat.h>

#include <cerrno>

#include "dos/files/dos_files.h"
#include "dos/files/host_error_map.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {
namespace {

// Stats a host path for entryIn, entryAt and hostEntryExists, and turns a failure into a DOS
// condition with its errno beside it. entryAt looks for a pending replacement first, so it can
// answer differently from entryIn for the same path. These lookups leave the extended error alone:
// a failure shows only in what they return.
DosResult<EntryInfo> entryOf(const HostCalls& host, const std::string& hostPath) {
  DosResult<EntryInfo> entry;
  struct stat info {};
  if (host.stat(hostPath.c_str(), &info) != 0) {
    entry.hostErrno = errno;
    entry.error = dosErrorFor(entry.hostErrno, HostOperation::search);
    return entry;
  }
  entry.value = EntryInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode),
                          static_cast<std::uint64_t>(info.st_size), info.st_mtime};
  return entry;
}

std::optional<EntryInfo> entryIfAny(const DosResult<EntryInfo>& entry) {
  if (!entry.ok()) return std::nullopt;
  return entry.value;
}

}  // namespace

DosResult<std::vector<std::string>> DosFiles::namesIn(const ResolvedName& directory) const {
  DosResult<std::vector<std::string>> names;
  if (host_.readDirectory(directory.hostPath.c_str(), names.value) != 0) {
    names.hostErrno = errno;
    names.error = dosErrorFor(names.hostErrno, HostOperation::search);
  }
  return names;
}

DosResult<EntryInfo> DosFiles::entryIn(const ResolvedName& directory,
                                       const std::string& hostName) const {
  return entryOf(host_, childPath(directory.hostPath, hostName));
}

std::optional<EntryInfo> DosFiles::entryAt(const ResolvedName& name) const {
  // A copy that is to replace the name is what the name stands for now.
  if (const PendingEntry* entry = pendingFor(name.hostPath)) {
    const Pending& pending = entry->pending;
    // An empty hiddenPath means the replacement is unnamed: no path leads to it, so its size and
    // time come from the descriptor kept open.
    if (!pending.hiddenPath.empty()) return entryIfAny(entryOf(host_, pending.hiddenPath));
    struct stat info {};
    if (host_.fstat(pending.fd, &info) != 0) return std::nullopt;
    return EntryInfo{true, false, static_cast<std::uint64_t>(info.st_size), info.st_mtime};
  }
  return entryIfAny(entryOf(host_, name.hostPath));
}

bool DosFiles::hostEntryExists(const std::string& hostPath) const {
  // Any failed stat counts as absence, so a dangling link or an entry behind an unsearchable
  // directory gives false.
  return entryOf(host_, hostPath).ok();
}

}  // namespace pelatone::dos
