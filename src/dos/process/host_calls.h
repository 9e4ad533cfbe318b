// The host system calls that the DOS layer makes, gathered in one place so
// that a test can make one of them fail the way a real disk or directory
// would (a full disk, a write-protected medium, refused access) without
// touching the real system. Each member defaults to the real call and, like
// it, reports a failure as -1 with errno set. Every call is made again when
// a signal interrupts it (EINTR), here rather than by its callers, and a
// close that a signal interrupts counts as done (the descriptor is gone
// either way); a stop signal is seen by the caller between two calls.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelatone::dos {

/// A host call as it is assigned: a plain function (the real calls, and a
/// stand-in that keeps no state) is called directly, anything else through
/// std::function.
template <typename Signature>
class HostCall;

template <typename Result, typename... Arguments>
class HostCall<Result(Arguments...)> {
 public:
  using Plain = Result (*)(Arguments...);

  HostCall() = default;
  HostCall(Plain call) : plain_(call) {}
  template <typename Call>
    requires(!std::is_same_v<std::decay_t<Call>, HostCall> &&
             !std::is_convertible_v<Call, Plain>)
  HostCall(Call call) : call_(std::move(call)) {}

  Result operator()(Arguments... arguments) const {
    return plain_ ? plain_(arguments...) : call_(arguments...);
  }

 private:
  Plain plain_ = nullptr;
  std::function<Result(Arguments...)> call_;
};

/// A host call made again for as long as a signal interrupts it. What is
/// assigned is the call beneath the retry, so a test's stand-in that gives
/// EINTR is retried as the real call is.
template <typename Signature>
class Retried;

template <typename Result, typename... Arguments>
class Retried<Result(Arguments...)> {
 public:
  Retried() = default;
  template <typename Call>
    requires(!std::is_same_v<std::decay_t<Call>, Retried>)
  Retried(Call call) : call_(std::move(call)) {}

  Result operator()(Arguments... arguments) const {
    for (;;) {
      const Result result = call_(arguments...);
      if (result >= 0 || errno != EINTR) return result;
    }
  }

 private:
  HostCall<Result(Arguments...)> call_;
};

/// close(2) as the host calls it: EINTR counts as done, since the
/// descriptor is released whether or not the close was interrupted, and
/// closing it again could close another file's descriptor.
class InterruptedMeansClosed {
 public:
  InterruptedMeansClosed() = default;
  template <typename Call>
    requires(!std::is_same_v<std::decay_t<Call>, InterruptedMeansClosed>)
  InterruptedMeansClosed(Call call) : call_(std::move(call)) {}

  int operator()(int fd) const {
    const int result = call_(fd);
    return result < 0 && errno == EINTR ? 0 : result;
  }

 private:
  HostCall<int(int fd)> call_;
};

struct HostCalls {
  Retried<int(const char* path, int flags, mode_t mode)> open;
  InterruptedMeansClosed close;
  Retried<ssize_t(int fd, void* buffer, size_t count, off_t offset)> pread;
  Retried<ssize_t(int fd, const void* buffer, size_t count, off_t offset)> pwrite;
  Retried<ssize_t(int fd, void* buffer, size_t count)> read;
  Retried<ssize_t(int fd, const void* buffer, size_t count)> write;
  Retried<ssize_t(int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                  unsigned flags)>
      copyFileRange;
  Retried<int(int fd, off_t length)> ftruncate;
  Retried<int(const char* path)> unlink;
  /// rename(2): moves a name over another in one step.
  Retried<int(const char* from, const char* to)> rename;
  /// linkat(2): a new name for a file, which must not exist.
  Retried<int(int fromDirectory, const char* from, int toDirectory, const char* to, int flags)>
      linkat;
  /// stat(2): follows symbolic links.
  Retried<int(const char* path, struct stat* info)> stat;
  /// lstat(2): a symbolic link itself.
  Retried<int(const char* path, struct stat* info)> lstat;
  Retried<int(int fd, struct stat* info)> fstat;
  Retried<int(int fd, mode_t mode)> fchmod;
  /// faccessat(2) with the effective ids: whether the file may be written.
  Retried<int(const char* path)> writable;
  /// The names in a directory, "." and ".." left out, in the host's order;
  /// a listing that a signal interrupts is read again from its start.
  Retried<int(const char* path, std::vector<std::string>& names)> readDirectory;
  /// kill(2) with signal 0: whether a process of that id runs on this host
  /// (0, or -1 with EPERM for one of another user's).
  Retried<int(pid_t pid, int signal)> kill;
  /// Starts a host program directly (no shell) with its arguments (ending
  /// in a null pointer) and the program's environment, its standard output
  /// on outputFd and every signal at the host's usual handling, and waits
  /// until it ends: gives 0 and its wait status, or the errno with which
  /// it could not be started.
  std::function<int(const char* program, char* const arguments[], int outputFd, int& status)>
      runProgram;
  /// The process's working directory, or an empty text when it is unknown.
  std::function<std::string()> currentDirectory;
  /// poll(2), the keyboard's wait for input. Not made again here on EINTR:
  /// the keyboard looks for a stop signal between two waits.
  std::function<int(pollfd* descriptors, nfds_t count, int timeoutMilliseconds)> poll;

  /// All members set to the real host calls.
  HostCalls();
};

}  // namespace pelatone::dos
