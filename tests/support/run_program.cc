#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace pelatone::testing {
namespace {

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

ProgramRun runPelatone(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments,
                       const ProgramOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int ends[] = {in[0], out[1], err[1]};
  for (int stream = 0; stream < 3; ++stream) {
    const auto& closed = options.closedStreams;
    if (std::find(closed.begin(), closed.end(), stream) != closed.end()) continue;
    if (stream == 1 && !options.outputFile.empty()) continue;
    posix_spawn_file_actions_adddup2(&actions, ends[stream], stream);
  }
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  for (int stream : options.closedStreams) posix_spawn_file_actions_addclose(&actions, stream);
  if (!options.outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  std::vector<std::string> argv_strings{PELATONE_BINARY};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto env_strings = environmentFor(options);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  int rc = posix_spawn(&pid, PELATONE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) throw std::runtime_error(std::string("spawn failed: ") + strerror(rc));

  // Feed standard input and drain both outputs without blocking on either.
  ProgramRun run;
  size_t written = 0;
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool inputOpen = true;
  if (options.input.empty()) { close(in[1]); inputOpen = false; }
  bool outOpen = true, errOpen = true;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inputOpen) fds[n++] = {in[1], POLLOUT, 0};
    poll(fds, static_cast<nfds_t>(n), 200);
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w = write(in[1], options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == options.input.size()) { close(in[1]); inputOpen = false; }
        continue;
      }
      char buffer[4096];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      bool isOut = fds[i].fd == out[0];
      if (r <= 0) {
        close(fds[i].fd);
        (isOut ? outOpen : errOpen) = false;
      } else {
        (isOut ? run.output : run.errors).append(buffer, static_cast<size_t>(r));
      }
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > options.timeoutSeconds) {
      kill(pid, SIGKILL);
      run.errors += "\n[killed after timeout]";
      break;
    }
  }
  if (inputOpen) close(in[1]);
  if (outOpen) close(out[0]);
  if (errOpen) close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace pelatone::testing
