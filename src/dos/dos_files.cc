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

std::string joinHostPath(const std::vector<std::string>& parts, std::size_t count) {
  if (count == 0) return "/";
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += "/" + parts[i];
  return path;
}

std::string childPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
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

bool isDirectory(const HostCalls& host, const std::string& path) {
  struct stat info {};
  return host.stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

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
  const ParsedName parsed = parseDosName(name);
  ResolvedName resolved;
  resolved.problem = parsed.problem;
  if (parsed.problem != NameProblem::none) return resolved;

  std::vector<std::string> hostParts;
  std::vector<std::string> dosParts;
  bool missing = false;
  if (!parsed.absolute) {
    const std::string cwd = host_.currentDirectory();
    missing = cwd.empty();
    hostParts = splitHostPath(cwd);
    for (const std::string& part : hostParts) dosParts.push_back(upperCase(part));
  }
  // The stat of the directory reached so far, when one was made on the way.
  std::optional<struct stat> directoryInfo;
  const auto stepUp = [&] {
    if (!hostParts.empty()) hostParts.pop_back();
    if (!dosParts.empty()) dosParts.pop_back();
    directoryInfo.reset();
  };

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
      const std::string directory = joinHostPath(hostParts, hostParts.size());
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
    resolved.hostPath = joinHostPath(hostParts, hostParts.size());
    resolved.hostDirectory =
        joinHostPath(hostParts, hostParts.empty() ? 0 : hostParts.size() - 1);
    resolved.isDirectory =
        !missing && (directoryInfo ? S_ISDIR(directoryInfo->st_mode)
                                   : isDirectory(host_, resolved.hostPath));
  } else {
    resolved.hostDirectory = joinHostPath(hostParts, hostParts.size());
    std::optional<Match> entry;
    if (!missing) entry = matchEntry(resolved.hostDirectory, directoryInfo, last, false);
    resolved.hostPath =
        childPath(resolved.hostDirectory, entry ? entry->name : upperCase(last));
    resolved.fileExists = entry && entry->statted && S_ISREG(entry->info.st_mode);
    resolved.isDirectory = entry && entry->statted && S_ISDIR(entry->info.st_mode);
    dosParts.push_back(upperCase(last));
  }
  resolved.directoryExists = !missing;

  resolved.dosPath = "C:\\";
  for (std::size_t i = 0; i < dosParts.size(); ++i) {
    if (i > 0) resolved.dosPath += '\\';
    resolved.dosPath += dosParts[i];
  }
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

DosResult<int> DosFiles::openHost(const ResolvedName& name, int flags, bool creating) {
  if (name.problem != NameProblem::none)
    return {-1, fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                               : DosError::pathNotFound)};
  // A kept listing of the directory learns of the new file: the directory's
  // stat just before and just after the creation tells whether anything
  // else changed it meanwhile.
  std::optional<struct stat> before;
  if (creating && listings_.holds(name.hostDirectory)) {
    struct stat info {};
    if (host_.stat(name.hostDirectory.c_str(), &info) == 0) before = info;
  }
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
  int handle = kFirstHandle;
  while (files_.count(handle) != 0) ++handle;
  files_[handle] = OpenFile{fd, 0};
  return {handle, DosError::none};
}

DosResult<int> DosFiles::open(const ResolvedName& name, Access access) {
  const int mode = access == Access::readWrite  ? O_RDWR
                   : access == Access::writeOnly ? O_WRONLY
                                                 : O_RDONLY;
  return openHost(name, mode, false);
}

DosResult<int> DosFiles::create(const ResolvedName& name) {
  return openHost(name, O_RDWR | O_CREAT | O_TRUNC, true);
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

}  // namespace pelatone::dos
