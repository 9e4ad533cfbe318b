/*
 * Spawns the program with three pipes as its standard streams, then feeds and drains them from the
 * test's side. The constructor starts it and writes what input the pipe takes; the wait methods
 * poll while it runs; end() moves the remaining bytes and collects the status. Whichever method
 * reaps the process stores rawStatus_ and sets ended_, so that no later call waits for or signals
 * a process id that the system may have given away.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pelatone::testing {
namespace {

// Starts from the test's own environment, removes, then adds: a name both unset and set ends up
// set. Entries split at the first "=", so "A=b=c" is the name A with the value "b=c".
std::vector<std::string> environmentFor(const ProgramOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& name : options.unsetEnvironment) env.erase(name);
  for (const auto& [name, value] : options.environment) env[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : env) result.push_back(name + "=" + value);
  return result;
}

}  // namespace

StartedProgram::StartedProgram(const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments,
                               const ProgramOptions& options)
    : options_(options) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");

  // The child carries out these actions in the order they are added, before the program starts.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int ends[] = {in[0], out[1], err[1]};
  // A closed stream gets no pipe end here and is closed further down.
  for (int stream = 0; stream < 3; ++stream) {
    const auto& closed = options.closedStreams;
    if (std::find(closed.begin(), closed.end(), stream) != closed.end()) continue;
    if (stream == 1 && !options.outputFile.empty()) continue;
    posix_spawn_file_actions_adddup2(&actions, ends[stream], stream);
  }
  // The originals go once they are duplicated; a writing end of the input left open in the child
  // would keep it from ever seeing the end of input. This counts on the test having 0, 1 and 2
  // open itself, so that the pipes are numbered above them.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  for (int stream : options.closedStreams) posix_spawn_file_actions_addclose(&actions, stream);
  if (!options.outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the output file is opened, so a relative outputFile is resolved from the test's
  // working directory, not from this one.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_strings{PELATONE_BINARY};
  // "sh" becomes $0 and the limit $1; shift drops the limit, leaving the program and its arguments
  // in "$@". Because exec replaces the shell, pid_ is the program's own id, on which signals and
  // hiddenCopyName() depend.
  if (options.addressSpaceKiB)
    argv_strings = {"/bin/sh", "-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh",
                    std::to_string(*options.addressSpaceKiB), PELATONE_BINARY};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into argv_strings, which must not change from here until the spawn.
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto env_strings = environmentFor(options);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Closed ahead of the spawn, so that even the program's first write finds no reader.
  if (options.outputReaderGone) close(out[0]);
  // The program inherits the file-size limit: the soft limit is lowered for
  // the moment of the start only.
  rlimit before{};
  if (options.fileSizeLimit) {
    getrlimit(RLIMIT_FSIZE, &before);
    // The hard limit stays as it was, since a process without privileges could not raise it again.
    const rlimit lowered{*options.fileSizeLimit, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  int rc = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  if (options.fileSizeLimit) setrlimit(RLIMIT_FSIZE, &before);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // While the test held a writing end of the outputs, end() would never read their end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  inputFd_ = in[1];
  outputFd_ = options.outputReaderGone ? -1 : out[0];
  errorsFd_ = err[0];
  // posix_spawn returns the error number instead of setting errno.
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("spawn failed: ") + strerror(rc));
  }

  // What of the input the pipe takes now is there before the program asks;
  // end() feeds the rest.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of more than the pipe holds could hang here, with nobody yet draining the
  // outputs.
  fcntl(inputFd_, F_SETFL, O_NONBLOCK);
  while (written_ < options_.input.size()) {
    const ssize_t w = write(inputFd_, options_.input.data() + written_,
                            options_.input.size() - written_);
    if (w <= 0) break;
    written_ += static_cast<size_t>(w);
  }
  // Empty input lands here at once, and the program meets the end of input on its first read.
  if (written_ == options_.input.size()) {
    close(inputFd_);
    inputFd_ = -1;
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {inputFd_, outputFd_, errorsFd_})
    if (fd >= 0) close(fd);
}

// Process 4711, count 1 and output "A.WAV" give ".pelatone-4711-1-A.WAV".
std::string StartedProgram::hiddenCopyName(int count, const std::string& output) const {
  return ".pelatone-" + std::to_string(pid_) + "-" + std::to_string(count) + "-" + output;
}

bool StartedProgram::waitForCopyIn(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  // The links under /proc hold resolved paths, hence canonical(); the closing "/" keeps "/tmp/ab"
  // from matching "/tmp/a".
  const std::string folder = fs::canonical(directory).string() + "/";
  const fs::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended_ && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const std::string file = fs::read_symlink(entry.path(), error).string();
      // A descriptor may be closed between the listing and the reading of its link; it is skipped.
      if (error || !file.starts_with(folder)) continue;
      const std::string name = file.substr(folder.size());
      // Linux puts " (deleted)" behind the link target of an open file that has no name.
      if (name.ends_with(" (deleted)") || name.starts_with(".pelatone-")) return true;
    }
    // WNOHANG gives 0 while the program runs; its id means that it has ended and is now reaped.
    if (waitpid(pid_, &rawStatus_, WNOHANG) == pid_) {
      ended_ = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

bool StartedProgram::waitFor(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended_ && std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) return true;
    if (waitpid(pid_, &rawStatus_, WNOHANG) == pid_) {
      ended_ = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void StartedProgram::send(int signal) {
  if (!ended_) kill(pid_, signal);
}

ProgramRun StartedProgram::end() {
  // Feed standard input and drain both outputs without blocking on either.
  ProgramRun run;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Pending input does not keep the loop going: a program may end without reading it.
  while (outputFd_ >= 0 || errorsFd_ >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outputFd_ >= 0) fds[n++] = {outputFd_, POLLIN, 0};
    if (errorsFd_ >= 0) fds[n++] = {errorsFd_, POLLIN, 0};
    if (inputFd_ >= 0) fds[n++] = {inputFd_, POLLOUT, 0};
    // Wakes after 200 ms even when nothing moves, so that the timeout below is still checked.
    poll(fds, static_cast<nfds_t>(n), 200);
    for (int i = 0; i < n; ++i) {
      // A hang-up or error also sets revents; the read or write that follows then reports it and
      // the descriptor is closed.
      if (!fds[i].revents) continue;
      if (fds[i].fd == inputFd_) {
        ssize_t w = write(inputFd_, options_.input.data() + written_,
                          options_.input.size() - written_);
        if (w > 0) written_ += static_cast<size_t>(w);
        // A failed write drops the rest of the input.
        if (w < 0 || written_ == options_.input.size()) {
          close(inputFd_);
          inputFd_ = -1;
        }
        continue;
      }
      char buffer[4096];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      bool isOut = fds[i].fd == outputFd_;
      if (r <= 0) {
        close(fds[i].fd);
        (isOut ? outputFd_ : errorsFd_) = -1;
      } else {
        (isOut ? run.output : run.errors).append(buffer, static_cast<size_t>(r));
      }
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds are compared: with 30, a start at 10.9 s is killed from 41.0 s on.
    if (now.tv_sec - start.tv_sec > options_.timeoutSeconds) {
      if (!ended_) kill(pid_, SIGKILL);
      run.errors += "\n[killed after timeout]";
      break;
    }
  }
  if (!ended_) {
    waitpid(pid_, &rawStatus_, 0);
    ended_ = true;
  }
  run.exited = WIFEXITED(rawStatus_);
  // A program killed by SIGKILL (9) gives 137, as in a shell.
  run.status = run.exited ? WEXITSTATUS(rawStatus_) : 128 + WTERMSIG(rawStatus_);
  return run;
}

ProgramRun runPelatone(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments,
                       const ProgramOptions& options) {
  return StartedProgram(directory, arguments, options).end();
}

}  // namespace pelatone::testing
