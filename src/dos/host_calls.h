// The host system calls that the DOS layer makes, gathered in one place so
// that a test can make one of them fail the way a real disk or directory
// would (a full disk, a write-protected medium, refused access) without
// touching the real system. Each member defaults to the real call and, like
// it, reports a failure as -1 with errno set. The reads, writes and copies
// are made again when a signal interrupts them (EINTR), here and nowhere
// else; a stop signal is seen by the caller between two calls.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace pelatone::dos {

struct HostCalls {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<int(int fd)> close;
  std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> pread;
  std::function<ssize_t(int fd, const void* buffer, size_t count, off_t offset)> pwrite;
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
  std::function<ssize_t(int in, off_t* inOffset, int out, off_t* outOffset,
                        size_t count, unsigned flags)>
      copyFileRange;
  std::function<int(int fd, off_t length)> ftruncate;
  std::function<int(const char* path)> unlink;
  /// rename(2): moves a name over another in one step.
  std::function<int(const char* from, const char* to)> rename;
  /// linkat(2): a new name for a file, which must not exist.
  std::function<int(int fromDirectory, const char* from, int toDirectory, const char* to,
                    int flags)>
      linkat;
  /// stat(2): follows symbolic links.
  std::function<int(const char* path, struct stat* info)> stat;
  /// lstat(2): a symbolic link itself.
  std::function<int(const char* path, struct stat* info)> lstat;
  std::function<int(int fd, struct stat* info)> fstat;
  std::function<int(int fd, mode_t mode)> fchmod;
  /// faccessat(2) with the effective ids: whether the file may be written.
  std::function<int(const char* path)> writable;
  /// The names in a directory, "." and ".." left out, in the host's order.
  std::function<int(const char* path, std::vector<std::string>& names)> readDirectory;
  /// The process's working directory, or an empty text when it is unknown.
  std::function<std::string()> currentDirectory;

  /// All members set to the real host calls.
  HostCalls();
};

}  // namespace pelatone::dos
