#include "dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "dos/dos_names.h"
#include "dos/host_error_map.h"

namespace pelatone::dos {
namespace {

constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices
constexpr int kHostOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

/// The host path of the first `count` parts: from the root, or from the
/// working directory for a relative name ("." when there are none).
std::string joinHostPath(bool relative, const std::vector<std::string>& parts,
                         std::size_t count) {
  if (count == 0) return relative ? "." : "/";
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 || !relative) path += '/';
    path += parts[i];
  }
  return path;
}

std::string childPath(const std::string& directory, const std::string& name) {
  if (directory == "/") return "/" + name;
  if (directory == ".") return name;
  return directory + "/" + name;
}

std::string dosPathOf(const std::vector<std::string>& parts) {
  std::string path = "C:\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '\\';
    path += parts[i];
  }
  return path;
}

std::vector<std::string> splitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

int openFlagsFor(Access access) {
  return access == Access::readWrite  ? O_RDWR
         : access == Access::writeOnly ? O_WRONLY
                                       : O_RDONLY;
}

bool isDirectory(const HostCalls& host, const std::string& path) {
  struct stat info {};
  return host.stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DosPathText DosPathText::absolute(const std::vector<std::string>& parts) {
  DosPathText path;
  path.text_ = dosPathOf(parts);
  return path;
}

DosPathText DosPathText::relative(const HostCalls& host, std::size_t levelsUp,
                                  std::vector<std::string> parts) {
  DosPathText path;
  path.host_ = &host;
  path.levelsUp_ = levelsUp;
  path.parts_ = std::move(parts);
  return path;
}

const std::string& DosPathText::text() const {
  if (host_) {
    // An unknown working directory counts as the root.
    std::vector<std::string> full;
    for (const std::string& part : splitHostPath(host_->currentDirectory()))
      full.push_back(upperCase(part));
    full.resize(full.size() > levelsUp_ ? full.size() - levelsUp_ : 0);
    full.insert(full.end(), parts_.begin(), parts_.end());
    text_ = dosPathOf(full);
    host_ = nullptr;
  }
  return text_;
}

DosFiles::~DosFiles() {
  for (const auto& [handle, file] : files_) host_.close(file.fd);
}

std::optional<DosFiles::Match> DosFiles::matchEntry(const std::string& directory,
                                                  std::optional<struct stat>& directoryInfo,
                                                  const std::string& wanted,
                                                  bool directoriesOnly) const {
  const auto fits = [&](const Match& match) {
    return !directoriesOnly || (match.statted && S_ISDIR(match.info.st_mode));
  };
  const auto statted = [&](const std::string& entry) {
    Match match{entry, false, {}};
    match.statted = host_.stat(childPath(directory, entry).c_str(), &match.info) == 0;
    return match;
  };
  // The exact name, when it is there, wins over every other spelling: one
  // stat instead of looking through the directory.
  Match exact = statted(wanted);
  if (exact.statted && fits(exact)) return exact;

  std::optional<std::vector<std::string>> candidates;
  if (!directoryInfo) {
    struct stat info {};
    if (host_.stat(directory.c_str(), &info) == 0) directoryInfo = info;
  }
  if (directoryInfo) candidates = listings_.namesLike(host_, directory, *directoryInfo, wanted);
  if (!candidates) {
    // A directory that cannot be listed is asked for the upper-case name.
    const std::string guess = upperCase(wanted);
    if (guess == wanted) return std::nullopt;
    Match guessed = statted(guess);
    if (guessed.statted && fits(guessed)) return guessed;
    return std::nullopt;
  }
  // Without regard to case: the exact name first (even one that cannot be
  // looked at, as a dangling link), otherwise the first in byte order.
  const bool exactListed =
      std::find(candidates->begin(), candidates->end(), wanted) != candidates->end();
  if (exactListed && !directoriesOnly) return exact;
  for (const std::string& name : *candidates) {
    if (name == wanted) continue;
    Match match = statted(name);
    if (fits(match)) return match;
  }
  return std::nullopt;
}

ResolvedName DosFiles::resolve(std::string_view name) const {
  lookedUp_.reset();
  const ParsedName parsed = parseDosName(name);
  ResolvedName resolved;
  resolved.problem = parsed.problem;
  if (parsed.problem != NameProblem::none) return resolved;

  // A relative name is looked up from the working directory itself, so its
  // path never has to be asked for; "..", beyond the parts named, goes up
  // from there (at the root the host stays at the root, as DOS does).
  const bool relative = !parsed.absolute;
  std::vector<std::string> hostParts;
  std::vector<std::string> dosParts;
  std::size_t levelsUp = 0;
  bool missing = false;
  // The stat of the directory reached so far, when one was made on the way.
  std::optional<struct stat> directoryInfo;
  const auto stepUp = [&] {
    if (!hostParts.empty() && hostParts.back() != "..") {
      hostParts.pop_back();
    } else if (relative) {
      hostParts.push_back("..");
    }
    if (!dosParts.empty()) {
      dosParts.pop_back();
    } else if (relative) {
      ++levelsUp;
    }
    directoryInfo.reset();
  };
  // A directory removed while it was the working directory holds nothing,
  // not even the path to a file that could be made in it.
  const auto removed = [&] { return directoryInfo && directoryInfo->st_nlink == 0; };

  const std::size_t count = parsed.components.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::string& form = parsed.components[i];
    if (form == ".") continue;
    if (form == "..") {
      stepUp();
      continue;
    }
    std::optional<Match> entry;
    std::string dosName = upperCase(form);
    if (!missing) {
      const std::string directory = joinHostPath(relative, hostParts, hostParts.size());
      entry = matchEntry(directory, directoryInfo, form, true);
      // A host directory with a longer name than DOS allows is still found
      // under its full name, so that host paths can be named.
      const std::string& typed = parsed.typed[i];
      if (!entry && typed != form) {
        entry = matchEntry(directory, directoryInfo, typed, true);
        if (entry) dosName = upperCase(typed);
      }
      missing = !entry;
    }
    hostParts.push_back(entry ? entry->name : dosName);
    dosParts.push_back(dosName);
    directoryInfo.reset();
    if (entry) directoryInfo = entry->info;
  }

  const std::string last = count == 0 ? "." : parsed.components.back();
  if (last == "." || last == "..") {
    if (last == "..") stepUp();
    resolved.hostPath = joinHostPath(relative, hostParts, hostParts.size());
    if (hostParts.empty() ? relative : hostParts.back() == "..")
      resolved.hostDirectory = childPath(resolved.hostPath, "..");
    else
      resolved.hostDirectory =
          joinHostPath(relative, hostParts, hostParts.empty() ? 0 : hostParts.size() - 1);
    if (!missing && !directoryInfo) {
      struct stat info {};
      if (host_.stat(resolved.hostPath.c_str(), &info) == 0) directoryInfo = info;
    }
    missing = missing || removed();
    resolved.isDirectory = !missing && directoryInfo && S_ISDIR(directoryInfo->st_mode);
  } else {
    resolved.hostDirectory = joinHostPath(relative, hostParts, hostParts.size());
    std::optional<Match> entry;
    if (!missing) entry = matchEntry(resolved.hostDirectory, directoryInfo, last, false);
    missing = missing || removed();
    resolved.hostPath =
        childPath(resolved.hostDirectory, entry ? entry->name : upperCase(last));
    resolved.fileExists = entry && entry->statted && S_ISREG(entry->info.st_mode);
    resolved.isDirectory = entry && entry->statted && S_ISDIR(entry->info.st_mode);
    if (resolved.fileExists) {
      resolved.device = entry->info.st_dev;
      resolved.inode = entry->info.st_ino;
    }
    dosParts.push_back(upperCase(last));
    if (!missing && directoryInfo) lookedUp_ = DirectoryStat{resolved.hostDirectory, *directoryInfo};
  }
  resolved.directoryExists = !missing;
  resolved.dosPath = relative ? DosPathText::relative(host_, levelsUp, std::move(dosParts))
                              : DosPathText::absolute(dosParts);
  return resolved;
}

DosError DosFiles::fail(DosError condition) {
  lastError_ = condition;
  return reportedError(condition);
}

DosFiles::OpenFile* DosFiles::find(int handle) {
  const auto found = files_.find(handle);
  return found == files_.end() ? nullptr : &found->second;
}

int DosFiles::hostDescriptor(int handle) const {
  const auto found = files_.find(handle);
  return found == files_.end() ? -1 : found->second.fd;
}

std::optional<std::uint64_t> DosFiles::sizeAtOpen(int handle) const {
  const auto found = files_.find(handle);
  if (found == files_.end()) return std::nullopt;
  return found->second.sizeAtOpen;
}

DosResult<int> DosFiles::openHost(const ResolvedName& name, int flags, bool creating) {
  if (name.problem != NameProblem::none)
    return {-1, fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                               : DosError::pathNotFound)};
  // A kept listing of the directory learns of the new file: the directory's
  // stat before and just after the creation tells whether anything else
  // changed it meanwhile. The stat made by the lookup just before serves as
  // the one before, as nothing has been changed through these files since.
  std::optional<struct stat> before;
  if (creating && listings_.holds(name.hostDirectory)) {
    if (lookedUp_ && lookedUp_->directory == name.hostDirectory) {
      before = lookedUp_->info;
    } else {
      struct stat info {};
      if (host_.stat(name.hostDirectory.c_str(), &info) == 0) before = info;
    }
  }
  if (creating) lookedUp_.reset();
  const int fd = host_.open(name.hostPath.c_str(), flags | kHostOpenFlags, 0666);
  if (before) {
    struct stat after {};
    if (fd >= 0 && host_.stat(name.hostDirectory.c_str(), &after) == 0)
      listings_.noteCreated(name.hostDirectory, name.hostPath.substr(name.hostPath.rfind('/') + 1),
                            *before, after);
    else
      listings_.forget(name.hostDirectory);
  }
  if (fd < 0) {
    const int hostErrno = errno;
    DosError condition =
        dosErrorFor(hostErrno, creating ? HostOperation::create : HostOperation::open);
    if (condition == DosError::fileNotFound && !isDirectory(host_, name.hostDirectory))
      condition = DosError::pathNotFound;
    return {-1, fail(condition)};
  }
  // Only regular files are files to DOS: a directory, device or pipe named
  // as a file is refused.
  struct stat info {};
  if (host_.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    host_.close(fd);
    return {-1, fail(DosError::accessDenied)};
  }
  return {addHandle(fd, info), DosError::none};
}

int DosFiles::addHandle(int fd, const struct stat& info) {
  int handle = kFirstHandle;
  while (files_.count(handle) != 0) ++handle;
  files_[handle] = OpenFile{fd, 0, static_cast<std::uint64_t>(info.st_size)};
  return handle;
}

DosResult<int> DosFiles::open(const ResolvedName& name, Access access) {
  return openHost(name, openFlagsFor(access), false);
}

std::optional<int> DosFiles::openAsSpelled(std::string_view name, Access access) {
  const ParsedName parsed = parseDosName(name);
  if (parsed.problem != NameProblem::none || parsed.components.empty()) return std::nullopt;
  for (const std::string& part : parsed.components)
    if (part == "." || part == "..") return std::nullopt;
  const std::string path =
      joinHostPath(!parsed.absolute, parsed.components, parsed.components.size());
  const int fd = host_.open(path.c_str(), openFlagsFor(access) | kHostOpenFlags, 0666);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (host_.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    host_.close(fd);
    return std::nullopt;
  }
  return addHandle(fd, info);
}

DosResult<int> DosFiles::create(const ResolvedName& name) {
  // A creation never follows a symbolic link: a name the lookup found no
  // file or directory under is made new (a dangling link, or anything else
  // that took the name since, makes it fail), and an existing file is
  // truncated only when its name is not a link.
  const int flags = name.fileExists || name.isDirectory ? O_TRUNC : O_EXCL;
  return openHost(name, O_RDWR | O_CREAT | O_NOFOLLOW | flags, true);
}

DosError DosFiles::close(int handle) {
  OpenFile* file = find(handle);
  if (!file) return fail(DosError::other);
  const int result = host_.close(file->fd);
  const int hostErrno = errno;
  files_.erase(handle);
  if (result != 0) return fail(dosErrorFor(hostErrno, HostOperation::transfer));
  return DosError::none;
}

DosError DosFiles::remove(const ResolvedName& name) {
  lookedUp_.reset();
  if (name.problem != NameProblem::none)
    return fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                          : DosError::pathNotFound);
  // The kept listing of the directory no longer holds; it is read afresh
  // when next needed.
  listings_.forget(name.hostDirectory);
  if (host_.unlink(name.hostPath.c_str()) != 0)
    return fail(dosErrorFor(errno, HostOperation::open));
  return DosError::none;
}

DosError DosFiles::seek(int handle, std::uint32_t offset) {
  OpenFile* file = find(handle);
  if (!file) return fail(DosError::other);
  file->position = offset;
  return DosError::none;
}

DosResult<std::size_t> DosFiles::read(int handle, std::span<std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (!file) return {0, fail(DosError::other)};
  ssize_t moved;
  do {
    moved = host_.pread(file->fd, bytes.data(), bytes.size(),
                        static_cast<off_t>(file->position));
  } while (moved < 0 && errno == EINTR);
  if (moved < 0) return {0, fail(dosErrorFor(errno, HostOperation::transfer))};
  file->position += static_cast<std::uint64_t>(moved);
  return {static_cast<std::size_t>(moved), DosError::none};
}

DosResult<std::size_t> DosFiles::write(int handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (!file) return {0, fail(DosError::other)};
  if (bytes.empty()) {
    if (host_.ftruncate(file->fd, static_cast<off_t>(file->position)) != 0)
      return {0, fail(dosErrorFor(errno, HostOperation::transfer))};
    return {0, DosError::none};
  }
  ssize_t moved;
  do {
    moved = host_.pwrite(file->fd, bytes.data(), bytes.size(),
                         static_cast<off_t>(file->position));
  } while (moved < 0 && errno == EINTR);
  if (moved < 0) {
    const DosError condition = dosErrorFor(errno, HostOperation::transfer);
    // A full disk is no error to DOS: the write just moves fewer bytes.
    if (condition == DosError::diskFull) return {0, DosError::none};
    return {0, fail(condition)};
  }
  file->position += static_cast<std::uint64_t>(moved);
  return {static_cast<std::size_t>(moved), DosError::none};
}

bool DosFiles::sameFile(const ResolvedName& a, const ResolvedName& b) const {
  if (!a.fileExists || !b.fileExists) return false;
  struct stat first {};
  struct stat second {};
  return host_.stat(a.hostPath.c_str(), &first) == 0 &&
         host_.stat(b.hostPath.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace pelatone::dos
