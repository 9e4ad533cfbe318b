// Replacements: a copy made without a name, or under a hidden one, in the
// directory of the name it is to take, and given that name in one step once
// it is finished, so that the name holds at every moment what it held
// before or the finished file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "dos/files/dos_files.h"
#include "dos/files/hidden_names.h"
#include "dos/files/host_error_map.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {
namespace {

// A hidden name left by a run that was killed may hold the next count.
constexpr int kHiddenNameTries = 16;

std::string hiddenName(unsigned count, const std::string& targetPath) {
  return hiddenNameFor(count, targetPath);
}

// The errors with which a file system or kernel says that it makes no
// unnamed files; a hidden name serves instead.
bool unnamedFilesUnavailable(int hostErrno) {
  return hostErrno == EOPNOTSUPP || hostErrno == EISDIR || hostErrno == EINVAL ||
         hostErrno == ENOSYS;
}

// Gives the unnamed file open on `fd` the name `path`, which must be free.
// The descriptor itself is linked first: that skips a walk through /proc
// for every file. Linux allows it only to a process that may search every
// directory, or (from 6.10) to the one that opened the file, and refuses it
// otherwise as if the file were gone; the file is then linked through its
// entry in /proc.
int linkUnnamed(const HostCalls& host, int fd, const char* path) {
  if (host.linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return host.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

}  // namespace

const DosFiles::PendingEntry* DosFiles::pendingFor(const std::string& targetPath) const {
  for (const PendingEntry& entry : replacements_)
    if (entry.inUse && entry.targetPath == targetPath) return &entry;
  return nullptr;
}

const DosFiles::PendingEntry* DosFiles::recordOf(const Replacement& replacement) const {
  if (replacement.empty() || replacement.index >= replacements_.size()) return nullptr;
  const PendingEntry& record = replacements_[replacement.index];
  return record.held && record.generation == replacement.generation ? &record : nullptr;
}

DosFiles::PendingEntry* DosFiles::recordOf(const Replacement& replacement) {
  return const_cast<PendingEntry*>(std::as_const(*this).recordOf(replacement));
}

DosFiles::PendingEntry& DosFiles::keepRecord(const ResolvedName& name, Pending&& pending,
                                             Replacement& made) {
  const auto unused = std::find_if(replacements_.begin(), replacements_.end(),
                                   [](const PendingEntry& e) { return !e.held; });
  PendingEntry& record = unused != replacements_.end() ? *unused : replacements_.emplace_back();
  record.held = true;
  ++record.generation;
  record.inUse = true;
  record.targetPath = name.hostPath;
  record.directory = name.hostDirectory;
  record.hiddenPath = pending.hiddenPath;
  record.unfinishedUnderName = false;
  record.pending = std::move(pending);
  made.index = static_cast<std::size_t>(&record - replacements_.data());
  made.generation = record.generation;
  return record;
}

void DosFiles::dropRecord(PendingEntry& record, Replacement& replacement) {
  record.held = false;
  record.inUse = false;
  replacement = Replacement{};
}

const std::string& DosFiles::hiddenPathOf(const Replacement& replacement) const {
  static const std::string none;
  const PendingEntry* record = recordOf(replacement);
  return record != nullptr ? record->hiddenPath : none;
}

bool DosFiles::unfinishedUnderName(const Replacement& replacement) const {
  const PendingEntry* record = recordOf(replacement);
  return record != nullptr && record->unfinishedUnderName;
}

DosStatus DosFiles::refuseReplacing(const ResolvedName& name) {
  if (name.problem != NameProblem::none)
    return fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                          : DosError::pathNotFound);
  // A dangling link, or another entry that is no file, keeps its name.
  if (name.nameTaken && !name.fileExists) return fail(DosError::fileExists);
  return refuseUnlisted(name);
}

DosResult<int> DosFiles::openReplacement(const ResolvedName& name, std::string& hiddenPath) {
  int fd = -1;
  if (name.fileExists) {
    // The file replaced must be one that could have been written in its
    // place: not a symbolic link (which a creation never follows), and open
    // to writing.
    struct stat link {};
    if (host_.lstat(name.hostPath.c_str(), &link) != 0)
      return {-1, failCreation(errno, name.hostDirectory)};
    if (S_ISLNK(link.st_mode)) return {-1, fail(DosError::fileExists)};
    if (host_.writable(name.hostPath.c_str()) != 0)
      return {-1, failCreation(errno, name.hostDirectory)};
  } else {
    fd = host_.open(name.hostDirectory.c_str(), O_RDWR | O_TMPFILE | kHostOpenFlags, 0666);
    if (fd < 0 && !unnamedFilesUnavailable(errno))
      return {-1, failCreation(errno, name.hostDirectory)};
  }
  const mode_t mode = name.fileExists ? name.mode : 0666;
  for (int tries = 0; fd < 0; ++tries) {
    hiddenPath = childPath(name.hostDirectory, hiddenName(++replacementsMade_, name.hostPath));
    fd = host_.open(hiddenPath.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kHostOpenFlags, mode);
    if (fd < 0 && (errno != EEXIST || tries + 1 == kHiddenNameTries))
      return {-1, failCreation(errno, name.hostDirectory)};
  }
  // The creation's bits went through the umask; a replaced file's are kept
  // exactly.
  if (name.fileExists && host_.fchmod(fd, mode) != 0) {
    const int hostErrno = errno;
    host_.close(fd);
    host_.unlink(hiddenPath.c_str());
    return {-1, failCreation(hostErrno, name.hostDirectory)};
  }
  return {fd, DosError::none};
}

DosResult<int> DosFiles::createReplacement(const ResolvedName& name, Replacement& made) {
  made = Replacement{};
  if (const DosStatus refused = refuseReplacing(name); refused != DosError::none)
    return {-1, refused};
  // Leftovers of killed runs go first: their count may be ours.
  if (name.fileExists) clearLeftovers(name.hostDirectory, name.hostPath);
  const std::optional<struct stat> before = directoryBeforeCreation(name);
  lookedUp_.reset();
  Pending pending{{}, -1, before};
  const DosResult<int> opened = openReplacement(name, pending.hiddenPath);
  if (!opened.ok()) return opened;
  const int fd = opened.value;
  if (pending.hiddenPath.empty()) pending.fd = fd;  // unnamed

  const PendingEntry& record = keepRecord(name, std::move(pending), made);
  // Made new: a regular file of no bytes, nothing to ask.
  const int handle = addHandle(fd, 0);
  find(handle)->unnamed = record.pending.fd >= 0;
  return {handle, DosError::none};
}

DosStatus DosFiles::replace(Replacement& replacement) {
  PendingEntry* found = recordOf(replacement);
  if (!found || !found->inUse) return fail(DosError::other);
  PendingEntry& record = *found;
  Pending pending = std::move(record.pending);
  record.inUse = false;
  lookedUp_.reset();
  const char* target = record.targetPath.c_str();
  int moved = 0;
  if (pending.fd >= 0) {
    // The unnamed file gets the name, which must still be free.
    moved = linkUnnamed(host_, pending.fd, target);
    if (moved != 0 && errno == EEXIST) {
      // Something took the name since the lookup (another run onto the
      // same output): the finished file goes over it by a hidden name.
      pending.hiddenPath =
          childPath(record.directory, hiddenName(++replacementsMade_, record.targetPath));
      moved = linkUnnamed(host_, pending.fd, pending.hiddenPath.c_str());
      if (moved == 0) moved = host_.rename(pending.hiddenPath.c_str(), target);
      else pending.hiddenPath.clear();
    }
  } else {
    moved = host_.rename(pending.hiddenPath.c_str(), target);
  }
  const int hostErrno = errno;
  // An unnamed file's descriptor is closed only once it is named. A close
  // that fails may have lost what was written (a file system that writes
  // back at the close), so what took the name is no finished file.
  int closeErrno = 0;
  if (pending.fd >= 0 && host_.close(pending.fd) != 0) closeErrno = errno;
  if (moved == 0 && closeErrno != 0)
    return failUnfinished(record, replacement, pending, closeErrno);
  if (moved != 0) {
    const DosStatus condition = failCreation(hostErrno, record.directory);
    listings_.forget(record.directory);
    if (pending.hiddenPath.empty() || host_.unlink(pending.hiddenPath.c_str()) == 0)
      dropRecord(record, replacement);
    else
      record.hiddenPath = pending.hiddenPath;
    return condition;
  }
  // The kept listing takes the new name when nothing else changed the
  // directory since the lookup before the creation.
  struct stat after {};
  if (pending.directoryBefore && host_.stat(record.directory.c_str(), &after) == 0)
    listings_.noteCreated(record.directory, lastHostComponent(record.targetPath),
                          *pending.directoryBefore, after);
  else
    listings_.forget(record.directory);
  dropRecord(record, replacement);
  return DosError::none;
}

// A name that the link made is removed again. A file that stood under the
// name (one made since the lookup, replaced by a hidden name) is gone: the
// replacement says so, and that the name holds the unfinished file.
DosStatus DosFiles::failUnfinished(PendingEntry& record, Replacement& replacement,
                                   const Pending& pending, int hostErrno) {
  listings_.forget(record.directory);
  const bool overAFile = !pending.hiddenPath.empty();
  const DosStatus condition = fail(dosErrorFor(hostErrno, HostOperation::transfer), hostErrno);
  if (!overAFile && host_.unlink(record.targetPath.c_str()) == 0) {
    dropRecord(record, replacement);
    return condition;
  }
  record.hiddenPath.clear();
  record.unfinishedUnderName = true;
  return condition;
}

DosStatus DosFiles::discard(Replacement& replacement) {
  PendingEntry* found = recordOf(replacement);
  if (!found) {
    replacement = Replacement{};
    return DosError::none;
  }
  PendingEntry& record = *found;
  // An unnamed file goes with its descriptor.
  if (record.inUse && record.pending.fd >= 0) host_.close(record.pending.fd);
  record.inUse = false;
  lookedUp_.reset();
  if (record.hiddenPath.empty()) {
    dropRecord(record, replacement);
    return DosError::none;
  }
  listings_.forget(record.directory);
  if (host_.unlink(record.hiddenPath.c_str()) != 0)
    return fail(dosErrorFor(errno, HostOperation::open), errno);
  dropRecord(record, replacement);
  return DosError::none;
}

}  // namespace pelatone::dos
