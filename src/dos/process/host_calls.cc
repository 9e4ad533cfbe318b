/*
 * Supplies the real system calls behind HostCalls. The constructor binds each member to a single
 * attempt at its call; the retry and close wrappers around most members then decide what an
 * interrupted attempt means. Three calls need more than a forward and have their own functions:
 * listing a directory, running a program and finding the working directory. They share no state,
 * and report failure through errno, an error number as result, or an empty text.
 */
#include "dos/process/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

extern char** environ;

namespace pelatone::dos {
namespace {

int readDirectoryNames(const char* path, std::vector<std::string>& names) {
  DIR* directory = ::opendir(path);
  if (!directory) return -1;
  // Emptied on each attempt, so a listing begun again after EINTR holds no name twice. When the
  // directory cannot be opened, names keeps its old content.
  names.clear();
  for (;;) {
    // readdir gives null both at the end and on an error; only an errno cleared before each call
    // tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (!entry) break;
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // Saved before closedir, which may change errno; put back below so that the retry wrapper can
  // see EINTR.
  const int failure = errno;
  ::closedir(directory);
  if (failure != 0) {
    errno = failure;
    return -1;
  }
  return 0;
}

int spawnAndWait(const char* program, char* const arguments[], int outputFd, int& status) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd != STDOUT_FILENO)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  // The program ignores SIGXFSZ for itself; the started one gets the
  // host's usual handling.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t restored;
  sigemptyset(&restored);
  // Caught signals return to their default when a program is started, but an ignored one would
  // stay ignored, so it has to be named here.
  sigaddset(&restored, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &restored);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int started = posix_spawn(&child, program, &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, not -1 with errno.
  if (started != 0) return started;
  // A caught signal can interrupt the wait while the child still runs, so it is waited for again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

std::string workingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  // A path too long for the buffer gives ERANGE and doubles it, as from 4096 to 8192 bytes; any
  // other failure gives an empty text.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

}  // namespace

// The lambdas capture nothing, so HostCall keeps them as plain function pointers. The leading ::
// is needed, since a bare name would find the member instead.
HostCalls::HostCalls()
    : open([](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }),
      close([](int fd) { return ::close(fd); }),
      pread([](int fd, void* buffer, size_t count, off_t offset) {
        return ::pread(fd, buffer, count, offset);
      }),
      pwrite([](int fd, const void* buffer, size_t count, off_t offset) {
        return ::pwrite(fd, buffer, count, offset);
      }),
      read([](int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }),
      write([](int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }),
      copyFileRange([](int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                       unsigned flags) {
        return ::copy_file_range(in, inOffset, out, outOffset, count, flags);
      }),
      ftruncate([](int fd, off_t length) { return ::ftruncate(fd, length); }),
      unlink([](const char* path) { return ::unlink(path); }),
      rename([](const char* from, const char* to) { return ::rename(from, to); }),
      linkat([](int fromDirectory, const char* from, int toDirectory, const char* to,
                int flags) { return ::linkat(fromDirectory, from, toDirectory, to, flags); }),
      stat([](const char* path, struct stat* info) { return ::stat(path, info); }),
      lstat([](const char* path, struct stat* info) { return ::lstat(path, info); }),
      fstat([](int fd, struct stat* info) { return ::fstat(fd, info); }),
      fchmod([](int fd, mode_t mode) { return ::fchmod(fd, mode); }),
      writable([](const char* path) { return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS); }),
      readDirectory(readDirectoryNames),
      kill([](pid_t pid, int signal) { return ::kill(pid, signal); }),
      runProgram(spawnAndWait),
      currentDirectory(workingDirectory),
      poll([](pollfd* descriptors, nfds_t count, int timeoutMilliseconds) {
        return ::poll(descriptors, count, timeoutMilliseconds);
      }) {}

}  // namespace pelatone::dos
