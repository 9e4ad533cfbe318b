// Replacements: a copy made under a hidden name beside the name it is to
// take, and moved over that name in one step once it is finished, so that
// the name holds at every moment what it held before or the finished file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/dos_files.h"
#include "dos/host_error_map.h"
#include "dos/host_paths.h"

namespace pelatone::dos {
namespace {

// A hidden name left by a run that was killed may hold the next count.
constexpr int kHiddenNameTries = 16;

std::string hiddenName(unsigned count, const std::string& targetPath) {
  return ".pelatone-" + std::to_string(::getpid()) + "-" + std::to_string(count) + "-" +
         lastHostComponent(targetPath);
}

}  // namespace

DosResult<int> DosFiles::createReplacement(const ResolvedName& name, Replacement& made) {
  made = Replacement{};
  if (name.problem != NameProblem::none)
    return {-1, fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                               : DosError::pathNotFound)};
  // A dangling link, or another entry that is no file, keeps its name.
  if (name.nameTaken && !name.fileExists) return {-1, fail(DosError::fileExists)};
  const std::optional<struct stat> before = directoryBeforeCreation(name);
  lookedUp_.reset();
  if (name.fileExists) {
    // The file replaced must be one that could have been written in its
    // place: not a symbolic link, and open to writing.
    const int fd = host_.open(name.hostPath.c_str(), O_RDWR | O_NOFOLLOW | kHostOpenFlags, 0);
    if (fd < 0) return {-1, failCreation(errno, name.hostDirectory)};
    host_.close(fd);
  }
  const mode_t mode = name.fileExists ? name.mode : 0666;
  std::string hidden;
  int fd = -1;
  for (int tries = 0; fd < 0; ++tries) {
    hidden = childPath(name.hostDirectory, hiddenName(++replacementsMade_, name.hostPath));
    fd = host_.open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kHostOpenFlags,
                    mode);
    if (fd < 0 && (errno != EEXIST || tries + 1 == kHiddenNameTries))
      return {-1, failCreation(errno, name.hostDirectory)};
  }
  // The creation's bits went through the umask; a replaced file's are kept
  // exactly.
  if (name.fileExists && host_.fchmod(fd, mode) != 0) {
    const int hostErrno = errno;
    host_.close(fd);
    host_.unlink(hidden.c_str());
    return {-1, failCreation(hostErrno, name.hostDirectory)};
  }
  made = Replacement{hidden, name.hostPath, name.hostDirectory};
  replacements_[hidden] = Pending{name.hostPath, before};
  // Made new and exclusive: a regular file of no bytes, nothing to ask.
  return {addHandle(fd, 0), DosError::none};
}

DosError DosFiles::replace(Replacement& replacement) {
  if (replacement.empty()) return fail(DosError::other);
  std::optional<struct stat> before;
  if (const auto pending = replacements_.find(replacement.hiddenPath);
      pending != replacements_.end()) {
    before = pending->second.directoryBefore;
    replacements_.erase(pending);
  }
  lookedUp_.reset();
  if (host_.rename(replacement.hiddenPath.c_str(), replacement.targetPath.c_str()) != 0) {
    const DosError condition = failCreation(errno, replacement.directory);
    listings_.forget(replacement.directory);
    if (host_.unlink(replacement.hiddenPath.c_str()) == 0) replacement = Replacement{};
    return condition;
  }
  // The kept listing takes the new name when nothing else changed the
  // directory since the lookup before the creation.
  struct stat after {};
  if (before && host_.stat(replacement.directory.c_str(), &after) == 0)
    listings_.noteCreated(replacement.directory, lastHostComponent(replacement.targetPath),
                          *before, after);
  else
    listings_.forget(replacement.directory);
  replacement = Replacement{};
  return DosError::none;
}

DosError DosFiles::discard(Replacement& replacement) {
  if (replacement.empty()) return DosError::none;
  replacements_.erase(replacement.hiddenPath);
  lookedUp_.reset();
  listings_.forget(replacement.directory);
  if (host_.unlink(replacement.hiddenPath.c_str()) != 0)
    return fail(dosErrorFor(errno, HostOperation::open));
  replacement = Replacement{};
  return DosError::none;
}

}  // namespace pelatone::dos
