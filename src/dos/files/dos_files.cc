// The handle table: opening, creating, reading, writing, copying and
// closing files through DOS handles.
#include "dos/files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "dos/files/host_error_map.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {
namespace {

constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices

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

DosFiles::~DosFiles() {
  for (const OpenFile& file : files_)
    if (file.open && !file.unnamed) host_.close(file.fd);
  // A replacement that never took its name is no file of the user's. They
  // go in the order of their names.
  std::vector<const PendingEntry*> left;
  for (const PendingEntry& entry : replacements_)
    if (entry.inUse) left.push_back(&entry);
  std::sort(left.begin(), left.end(), [](const PendingEntry* a, const PendingEntry* b) {
    return a->targetPath < b->targetPath;
  });
  for (const PendingEntry* entry : left) {
    if (entry->pending.fd >= 0) host_.close(entry->pending.fd);
    if (!entry->pending.hiddenPath.empty()) host_.unlink(entry->pending.hiddenPath.c_str());
  }
}

DosStatus DosFiles::fail(DosError condition, int hostErrno) {
  lastError_ = condition;
  lastHostErrno_ = hostErrno;
  ++failures_;
  return DosStatus(reportedError(condition), condition, hostErrno);
}

DosFiles::OpenFile* DosFiles::find(int handle) {
  if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(files_.size()))
    return nullptr;
  OpenFile& file = files_[static_cast<std::size_t>(handle - kFirstHandle)];
  return file.open ? &file : nullptr;
}

DosResult<int> DosFiles::openHost(const ResolvedName& name, int flags, bool creating) {
  if (name.problem != NameProblem::none)
    return {-1, fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                               : DosError::pathNotFound)};
  if (creating)
    if (const DosStatus refused = refuseUnlisted(name); refused != DosError::none)
      return {-1, refused};
  const std::optional<struct stat> before =
      creating ? directoryBeforeCreation(name) : std::nullopt;
  if (creating) lookedUp_.reset();
  const int fd = host_.open(name.hostPath.c_str(), flags | kHostOpenFlags, 0666);
  if (before) noteCreation(name, before, fd >= 0);
  if (fd < 0) {
    const int hostErrno = errno;
    if (creating) return {-1, failCreation(hostErrno, name.hostDirectory)};
    DosError condition = dosErrorFor(hostErrno, HostOperation::open);
    if (condition == DosError::fileNotFound && !isDirectory(host_, name.hostDirectory))
      condition = DosError::pathNotFound;
    return {-1, fail(condition, hostErrno)};
  }
  if (const std::optional<int> handle = adoptRegularFile(fd)) return {*handle, DosError::none};
  return {-1, fail(DosError::accessDenied)};
}

DosStatus DosFiles::refuseUnlisted(const ResolvedName& name) {
  if (name.unlistedErrno == 0 || name.nameTaken) return DosError::none;
  return fail(dosErrorFor(name.unlistedErrno, HostOperation::search), name.unlistedErrno);
}

DosStatus DosFiles::failCreation(int hostErrno, const std::string& directory) {
  DosError condition = dosErrorFor(hostErrno, HostOperation::create);
  if (condition == DosError::fileNotFound && !isDirectory(host_, directory))
    condition = DosError::pathNotFound;
  return fail(condition, hostErrno);
}

std::optional<int> DosFiles::adoptRegularFile(int fd) {
  struct stat info {};
  if (host_.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    host_.close(fd);
    return std::nullopt;
  }
  return addHandle(fd, static_cast<std::uint64_t>(info.st_size));
}

int DosFiles::addHandle(int fd, std::uint64_t length) {
  // The lowest free handle, as DOS gives them.
  std::size_t slot = 0;
  while (slot < files_.size() && files_[slot].open) ++slot;
  if (slot == files_.size()) files_.emplace_back();
  files_[slot] = OpenFile{true, fd, 0, length, false};
  return kFirstHandle + static_cast<int>(slot);
}

DosResult<int> DosFiles::open(const ResolvedName& name, Access access) {
  return openHost(name, openFlagsFor(access), false);
}

std::optional<int> DosFiles::openAsSpelled(std::string_view name, Access access) {
  if (!spelled_.hostPath.empty() && withoutSurroundingBlanks(name) == spelled_.dosName) {
    const int fd =
        host_.open(spelled_.hostPath.c_str(), openFlagsFor(access) | kHostOpenFlags, 0666);
    if (fd < 0) return std::nullopt;
    return adoptRegularFile(fd);
  }
  const ParsedName parsed = parseDosName(name);
  if (parsed.problem != NameProblem::none || parsed.components.empty()) return std::nullopt;
  for (const std::string& part : parsed.components)
    if (part == "." || part == "..") return std::nullopt;
  const std::string path =
      joinHostPath(!parsed.absolute, parsed.components, parsed.components.size());
  const int fd = host_.open(path.c_str(), openFlagsFor(access) | kHostOpenFlags, 0666);
  if (fd < 0) return std::nullopt;
  return adoptRegularFile(fd);
}

DosResult<int> DosFiles::create(const ResolvedName& name) {
  // A creation never follows a symbolic link: a name the lookup found no
  // file or directory under is made new (a dangling link, or anything else
  // that took the name since, makes it fail), and an existing file is
  // truncated only when its name is not a link.
  const int flags = name.fileExists || name.isDirectory ? O_TRUNC : O_EXCL;
  return openHost(name, O_RDWR | O_CREAT | O_NOFOLLOW | flags, true);
}

DosStatus DosFiles::close(int handle) {
  OpenFile* file = find(handle);
  if (!file) return fail(DosError::other);
  // An unnamed replacement lives on its descriptor until it takes its name.
  file->open = false;
  if (file->unnamed) return DosError::none;
  const int result = host_.close(file->fd);
  const int hostErrno = errno;
  if (result != 0) return fail(dosErrorFor(hostErrno, HostOperation::transfer), hostErrno);
  return DosError::none;
}

DosStatus DosFiles::remove(const ResolvedName& name) {
  lookedUp_.reset();
  if (name.problem != NameProblem::none)
    return fail(name.problem == NameProblem::unknownDrive ? DosError::unknownUnit
                                                          : DosError::pathNotFound);
  // The kept listing of the directory no longer holds; it is read afresh
  // when next needed.
  listings_.forget(name.hostDirectory);
  if (host_.unlink(name.hostPath.c_str()) != 0)
    return fail(dosErrorFor(errno, HostOperation::open), errno);
  return DosError::none;
}

DosStatus DosFiles::seek(int handle, std::uint32_t offset) {
  OpenFile* file = find(handle);
  if (!file) return fail(DosError::other);
  file->position = offset;
  return DosError::none;
}

DosResult<std::size_t> DosFiles::read(int handle, std::span<std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (!file) return {0, fail(DosError::other)};
  const ssize_t moved =
      host_.pread(file->fd, bytes.data(), bytes.size(), static_cast<off_t>(file->position));
  if (moved < 0) return {0, fail(dosErrorFor(errno, HostOperation::transfer), errno)};
  file->position += static_cast<std::uint64_t>(moved);
  return {static_cast<std::size_t>(moved), DosError::none};
}

DosResult<std::size_t> DosFiles::write(int handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (!file) return {0, fail(DosError::other)};
  if (bytes.empty()) {
    if (host_.ftruncate(file->fd, static_cast<off_t>(file->position)) != 0)
      return {0, fail(dosErrorFor(errno, HostOperation::transfer), errno)};
    return {0, DosError::none};
  }
  // A host write that moves fewer bytes is asked for the rest, so that the
  // cause of the stop is known: a full disk (a write that moves nothing,
  // or its errno), or a failure of its own.
  std::size_t done = 0;
  DosError stopped = DosError::none;
  int hostErrno = 0;
  while (done < bytes.size() && stopped == DosError::none) {
    const ssize_t moved = host_.pwrite(file->fd, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(file->position + done));
    if (moved > 0)
      done += static_cast<std::size_t>(moved);
    else if (moved == 0)
      stopped = DosError::diskFull;
    else
      stopped = dosErrorFor(hostErrno = errno, HostOperation::transfer);
  }
  file->position += done;
  if (stopped != DosError::none) return {done, fail(stopped, hostErrno)};
  return {done, DosError::none};
}

DosStatus DosFiles::copy(int sourceHandle, int targetHandle) {
  OpenFile* source = find(sourceHandle);
  OpenFile* target = find(targetHandle);
  if (!source || !target) return fail(DosError::other);
  const DosError error = copier_.copy(source->fd, target->fd, source->sizeAtOpen);
  if (error != DosError::none) return fail(error, copier_.hostErrno());
  return DosError::none;
}

std::uint64_t DosFiles::lengthAtOpen(int handle) {
  const OpenFile* file = find(handle);
  return file ? file->sizeAtOpen : 0;
}

}  // namespace pelatone::dos
