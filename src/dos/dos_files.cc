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

bool isRegularFile(const HostCalls& host, const std::string& path) {
  struct stat info {};
  return host.stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

/// The host entry of `directory` that the DOS component `wanted` names:
/// compared without regard to case, an exact match first, otherwise the
/// first in byte order. A directory that cannot be listed is asked for the
/// upper-case name directly.
std::optional<std::string> matchEntry(const HostCalls& host, const std::string& directory,
                                      const std::string& wanted, bool directoriesOnly) {
  const auto fits = [&](const std::string& name) {
    return !directoriesOnly || isDirectory(host, childPath(directory, name));
  };
  std::vector<std::string> names;
  if (host.readDirectory(directory.c_str(), names) != 0) {
    const std::string guess = upperCase(wanted);
    struct stat info {};
    if (host.stat(childPath(directory, guess).c_str(), &info) == 0 && fits(guess)) return guess;
    return std::nullopt;
  }
  std::vector<std::string> candidates;
  for (std::string& name : names)
    if (equalsIgnoringCase(name, wanted)) candidates.push_back(std::move(name));
  std::sort(candidates.begin(), candidates.end());
  const auto exact = std::find(candidates.begin(), candidates.end(), wanted);
  if (exact != candidates.end() && fits(*exact)) return *exact;
  for (const std::string& name : candidates)
    if (fits(name)) return name;
  return std::nullopt;
}

}  // namespace

DosFiles::~DosFiles() {
  for (const auto& [handle, file] : files_) host_.close(file.fd);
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
  const auto stepUp = [&] {
    if (!hostParts.empty()) hostParts.pop_back();
    if (!dosParts.empty()) dosParts.pop_back();
  };

  const std::size_t count = parsed.components.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::string& form = parsed.components[i];
    if (form == ".") continue;
    if (form == "..") {
      stepUp();
      continue;
    }
    std::optional<std::string> entry;
    std::string dosName = upperCase(form);
    if (!missing) {
      const std::string directory = joinHostPath(hostParts, hostParts.size());
      entry = matchEntry(host_, directory, form, true);
      // A host directory with a longer name than DOS allows is still found
      // under its full name, so that host paths can be named.
      const std::string& typed = parsed.typed[i];
      if (!entry && typed != form) {
        entry = matchEntry(host_, directory, typed, true);
        if (entry) dosName = upperCase(typed);
      }
      missing = !entry;
    }
    hostParts.push_back(entry ? *entry : dosName);
    dosParts.push_back(dosName);
  }

  const std::string last = count == 0 ? "." : parsed.components.back();
  if (last == "." || last == "..") {
    if (last == "..") stepUp();
    resolved.hostPath = joinHostPath(hostParts, hostParts.size());
    resolved.hostDirectory =
        joinHostPath(hostParts, hostParts.empty() ? 0 : hostParts.size() - 1);
  } else {
    resolved.hostDirectory = joinHostPath(hostParts, hostParts.size());
    std::optional<std::string> entry;
    if (!missing) entry = matchEntry(host_, resolved.hostDirectory, last, false);
    resolved.hostPath = childPath(resolved.hostDirectory, entry ? *entry : upperCase(last));
    resolved.fileExists = entry && isRegularFile(host_, resolved.hostPath);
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
  const int fd = host_.open(name.hostPath.c_str(), flags | kHostOpenFlags, 0666);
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
