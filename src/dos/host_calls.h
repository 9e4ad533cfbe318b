// The host system calls that the DOS layer makes, gathered in one place so
// that a test can make one of them fail the way a real disk or directory
// would (a full disk, a write-protected medium, refused access) without
// touching the real system. Each member defaults to the real call.
#pragma once

#include <sys/types.h>

#include <functional>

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
  std::function<int(const char* path)> unlink;

  /// All members set to the real host calls.
  HostCalls();
};

}  // namespace pelatone::dos
