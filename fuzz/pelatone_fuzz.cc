// libFuzzer target: one whole run of the program per input, with an
// arbitrary command tail, arbitrary reply lines and an arbitrary sound file.
//
// Input layout (fuzz/make_corpus.py writes seeds in it):
//   byte 0        length of the command tail (0 to 255)
//   bytes 1, 2    length of the replies, least significant byte first
//   then          the tail, the replies, and the rest: the file's bytes
// A length that runs past the end takes what is there. NUL bytes in the tail
// separate program arguments, so the joining of arguments is fed as well.
//
// The file is written as "in.wav" into a working directory of its own; the
// keyboard reads the replies from a pipe that is closed behind them, so the
// end of the replies ends the run (status 130) instead of a question asking
// for ever; the screen goes to /dev/null; the built-in command interpreter
// does the COPY and DIR (COMSPEC is empty, so no host program is started).
//
// Nothing may leave the working directory, although the tail and replies
// are names typed by an adversary (absolute paths, "..", drive letters):
//  - "\" and "/" in the tail and the replies become "_", so every name the
//    program is given is one component in its current directory;
//  - every host call that takes a path (open, stat, unlink, directory
//    listing) is wrapped: a path that is not absolute, or that lies outside
//    the working directory once "." and ".." are folded away, is refused
//    with EACCES before the real call is made. This catches "..", "C:.."
//    and any path the DOS layer builds. The directory holds only regular
//    files that this target and the program create, so no symbolic link can
//    lead out of it either.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dos/program_segment.h"
#include "run/machine.h"
#include "run/program.h"
#include "run/run_flow.h"

namespace {

namespace fs = std::filesystem;

// A pipe holds 64 KiB without a reader; the replies are written before the
// run starts, so they must fit.
constexpr std::size_t kMostReplyBytes = 60000;

struct FuzzInput {
  std::string tail;
  std::string replies;
  std::string_view fileBytes;
};

std::string_view take(std::string_view& rest, std::size_t count) {
  const std::string_view part = rest.substr(0, count);
  rest.remove_prefix(part.size());
  return part;
}

std::string oneDirectoryLevel(std::string_view text) {
  std::string kept(text);
  for (char& c : kept)
    if (c == '\\' || c == '/') c = '_';
  return kept;
}

FuzzInput split(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view lengths = take(rest, 3);
  const auto byteAt = [&](std::size_t i) {
    return i < lengths.size() ? static_cast<std::size_t>(static_cast<std::uint8_t>(lengths[i]))
                              : std::size_t{0};
  };
  FuzzInput input;
  input.tail = oneDirectoryLevel(take(rest, byteAt(0)));
  input.replies = oneDirectoryLevel(take(rest, std::min(byteAt(1) | byteAt(2) << 8, kMostReplyBytes)));
  input.fileBytes = rest;
  return input;
}

/// The arguments the tail stands for, split at NUL bytes, joined as the
/// program segment prefix holds them.
std::string commandTailOf(const std::string& tail) {
  std::vector<std::string> words{"pelatone"};
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = tail.find('\0', start);
    words.push_back(tail.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  return pelatone::dos::commandTailFromArguments(static_cast<int>(argv.size()), argv.data());
}

// The one working directory of this process, made at start, emptied before
// every run and removed at exit.
struct Workspace {
  fs::path root;
  int screenFd = -1;

  void make() {
    std::string pattern = (fs::temp_directory_path() / "pfXXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = fs::path(pattern).lexically_normal();
    // PELATONE_FUZZ_SCREEN names a file for the screen, to see what a run
    // that replays one input did.
    const char* screen = std::getenv("PELATONE_FUZZ_SCREEN");
    screenFd = ::open(screen ? screen : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (screenFd < 0) std::abort();
  }

  void empty() const {
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  }

  /// True for an absolute path that stays inside the directory once "." and
  /// ".." are folded away.
  bool holds(const char* path) const {
    if (!path) return false;
    const fs::path normal = fs::path(path).lexically_normal();
    if (!normal.is_absolute()) return false;
    auto here = normal.begin();
    for (const auto& part : root) {
      if (here == normal.end() || *here != part) return false;
      ++here;
    }
    return true;
  }
};

Workspace space;

void removeWorkspace() {
  std::error_code ignored;
  fs::remove_all(space.root, ignored);
}

void confine(pelatone::dos::HostCalls& host) {
  const auto refused = [] {
    errno = EACCES;
    return -1;
  };
  host.open = [refused, real = host.open](const char* path, int flags, mode_t mode) {
    return space.holds(path) ? real(path, flags, mode) : refused();
  };
  host.stat = [refused, real = host.stat](const char* path, struct stat* info) {
    return space.holds(path) ? real(path, info) : refused();
  };
  host.unlink = [refused, real = host.unlink](const char* path) {
    return space.holds(path) ? real(path) : refused();
  };
  host.readDirectory = [refused, real = host.readDirectory](
                           const char* path, std::vector<std::string>& names) {
    return space.holds(path) ? real(path, names) : refused();
  };
  host.currentDirectory = [] { return space.root.string(); };
}

int pipeHolding(const std::string& bytes) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
  if (!bytes.empty() && ::write(fds[1], bytes.data(), bytes.size()) !=
                            static_cast<ssize_t>(bytes.size()))
    std::abort();
  ::close(fds[1]);
  return fds[0];
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    std::abort();
  std::fclose(out);
}

// The host has no speaker and the tones' timing is no part of what is fuzzed,
// but the completion chime takes a tenth of a second of real time, which
// would make every run that succeeds twenty times slower than one that
// fails. This stops each tone soon after it is queued; nothing the program
// says or writes depends on the speaker.
class ToneSilencer {
 public:
  explicit ToneSilencer(pelatone::dos::Speaker& speaker)
      : thread_([this, &speaker] {
          // Tones come in series: right after one is stopped the next is
          // watched for by yielding; a while after the last, by sleeping.
          int sinceLastTone = kWatchfulTurns;
          while (!done_.load()) {
            if (!speaker.idle()) {
              speaker.stop();
              sinceLastTone = 0;
            }
            if (++sinceLastTone < kWatchfulTurns)
              std::this_thread::yield();
            else
              std::this_thread::sleep_for(std::chrono::microseconds(50));
          }
        }) {}
  ToneSilencer(const ToneSilencer&) = delete;
  ToneSilencer& operator=(const ToneSilencer&) = delete;
  ~ToneSilencer() {
    done_.store(true);
    thread_.join();
  }

 private:
  static constexpr int kWatchfulTurns = 2000;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  space.make();
  std::atexit(removeWorkspace);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  space.empty();
  const FuzzInput input = split(data, size);
  writeFile(space.root / "in.wav", input.fileBytes);

  pelatone::MachineSettings settings;
  settings.inputFd = pipeHolding(input.replies);
  settings.outputFd = space.screenFd;
  settings.errorFd = space.screenFd;
  settings.commandTail = commandTailOf(input.tail);
  int status = -1;
  {
    pelatone::Machine machine(settings);
    confine(machine.host);
    const ToneSilencer silencer(machine.speaker);
    auto program = std::make_unique<pelatone::Program>(machine);
    status = pelatone::runProgram(*program);
  }
  ::close(settings.inputFd);
  // Every way out of a run has one of these statuses.
  if (status != 0 && status != 1 && status != 2 && status != 130) {
    std::fprintf(stderr, "unexpected exit status %d\n", status);
    std::abort();
  }
  return 0;
}
