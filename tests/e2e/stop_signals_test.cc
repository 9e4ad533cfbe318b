// The built program stopped by real signals while it copies a 1 GiB file,
// by a reader of its screen that went away, and by a file-size limit: it
// ends with 128 plus the signal (SIGINT showing *Break*), or reports the
// limit as a full disk, and leaves no target and the input as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/folder_state.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kOneGiB = std::uintmax_t{1} << 30;

struct StartOptions {
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes
  bool screenReaderGone = false;        // standard output: a pipe nobody reads
  std::string replies;                  // standard input (a pipe holding them)
};

struct Ended {
  bool exited = false;  // by exit(), not killed by the signal
  int status = -1;
  std::string screen;
  std::string errors;  // standard error
};

// The program started in `dir` with the replies as standard input and
// standard output and standard error into pipes (small: read once the
// program has ended), the signals as a shell leaves them.
class Started {
 public:
  Started(const fs::path& dir, const std::vector<std::string>& words, const StartOptions& options)
      : options_(options) {
    int screen[2];
    int errors[2];
    int replies[2];
    if (::pipe(screen) != 0 || ::pipe(errors) != 0 || ::pipe(replies) != 0)
      throw std::runtime_error("pipe failed");
    // The replies fit the pipe's buffer.
    if (::write(replies[1], options.replies.data(), options.replies.size()) < 0)
      throw std::runtime_error("write failed");
    ::close(replies[1]);
    std::vector<std::string> argv{PELATONE_BINARY};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> pointers;
    for (auto& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    if (options.screenReaderGone) ::close(screen[0]);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      struct sigaction usual {};
      usual.sa_handler = SIG_DFL;
      for (int s = 1; s < NSIG; ++s) ::sigaction(s, &usual, nullptr);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::dup2(replies[0], 0);
      ::dup2(screen[1], 1);
      ::dup2(errors[1], 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execv(PELATONE_BINARY, pointers.data());
      ::_exit(127);
    }
    ::close(screen[1]);
    ::close(errors[1]);
    ::close(replies[0]);
    errorsFd_ = errors[0];
    screenFd_ = options.screenReaderGone ? -1 : screen[0];
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (screenFd_ >= 0) ::close(screenFd_);
    if (errorsFd_ >= 0) ::close(errorsFd_);
  }

  // True once `file` exists, false when the program ended first or 20 s passed.
  bool waitFor(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(file)) return true;
      if (::waitpid(pid_, &rawStatus_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  void send(int signal) { ::kill(pid_, signal); }

  Ended end() {
    if (pid_ > 0) {
      ::waitpid(pid_, &rawStatus_, 0);
      pid_ = -1;
    }
    Ended ended;
    ended.exited = WIFEXITED(rawStatus_);
    ended.status = ended.exited ? WEXITSTATUS(rawStatus_) : 128 + WTERMSIG(rawStatus_);
    char buffer[4096];
    ssize_t n;
    while (screenFd_ >= 0 && (n = ::read(screenFd_, buffer, sizeof buffer)) > 0)
      ended.screen.append(buffer, static_cast<std::size_t>(n));
    while ((n = ::read(errorsFd_, buffer, sizeof buffer)) > 0)
      ended.errors.append(buffer, static_cast<std::size_t>(n));
    return ended;
  }

 private:
  StartOptions options_;
  pid_t pid_ = -1;
  int screenFd_ = -1;
  int errorsFd_ = -1;
  int rawStatus_ = 0;
};

// A WAV header over 1 GiB of samples that take no room on the disk.
void makeLargeWav(const TempDir& dir, const std::string& name) {
  dir.write(name, wavFile(11025, 1000));
  fs::resize_file(dir / name, kOneGiB);
}

TEST(StopSignals, ASignalDuringALargeCopyEndsTheRunWithoutATarget) {
  TempDir dir;
  makeLargeWav(dir, "BIG.WAV");
  const std::string before = fileHash(dir / "BIG.WAV");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    Started program(dir.path(), {"BIG.WAV", "OUT.VOC", "V"}, {});
    ASSERT_TRUE(program.waitFor(dir / "OUT.VOC")) << "the copy never began";
    program.send(signal);
    const Ended ended = program.end();

    EXPECT_TRUE(ended.exited) << "killed by the signal instead of ending";
    EXPECT_EQ(ended.status, 128 + signal);
    EXPECT_NE(ended.screen.find("Copying BIG.WAV to OUT.VOC...\r\n"), std::string::npos)
        << ended.screen;
    // Stopped in the copy: the conversion that follows it never began.
    EXPECT_EQ(ended.screen.find("Checking format"), std::string::npos) << ended.screen;
    EXPECT_EQ(ended.screen.ends_with("*Break*\r\n"), signal == SIGINT) << ended.screen;
    EXPECT_EQ(ended.screen.find("An error has ocurred"), std::string::npos) << ended.screen;
    EXPECT_EQ(ended.errors, "pelatone: interrupted\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"BIG.WAV"});
  }
  EXPECT_EQ(fs::file_size(dir / "BIG.WAV"), kOneGiB);
  EXPECT_EQ(fileHash(dir / "BIG.WAV"), before);
}

TEST(StopSignals, AScreenReaderThatWentAwayEndsTheRunWith141AndNoTarget) {
  TempDir dir;
  const Bytes input = wavFile(11025, 300000);
  dir.write("IN.WAV", input);
  Started program(dir.path(), {"IN.WAV", "OUT.VOC", "V"}, {.screenReaderGone = true});
  const Ended ended = program.end();
  EXPECT_TRUE(ended.exited) << "killed by SIGPIPE instead of ending";
  EXPECT_EQ(ended.status, 141);
  EXPECT_EQ(ended.errors, "pelatone: interrupted\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.WAV"});
  EXPECT_EQ(dir.read("IN.WAV"), input);
}

TEST(StopSignals, AFileSizeLimitIsAFullDiskAndLeavesNoTarget) {
  const std::string diskFull = reportBlock("Disk is full", "Free up disk space.", 61);
  struct Case {
    const char* what;
    std::string input;
    Bytes bytes;
    std::vector<std::string> words;
    rlim_t limit;
  } cases[] = {
      {"beyond the limit in the copy", "IN.WAV", wavFile(11025, 4 << 20),
       {"IN.WAV", "OUT.VOC", "V"}, 1 << 20},
      // The copy fits; the SND header makes the file longer than the limit.
      {"beyond the limit in the header", "IN.RAW", rawFile(100),
       {"IN.RAW", "OUT.SND", "S", "8000", "300"}, 120},
      {"beyond the limit in the header in place", "IN.RAW", rawFile(100),
       {"IN.RAW", "IN.RAW", "S", "8000", "300"}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write(c.input, c.bytes);
    Started program(dir.path(), c.words,
                    {.fileSizeLimit = c.limit, .replies = "Door bell\n"});  // for SND
    const Ended ended = program.end();
    EXPECT_TRUE(ended.exited) << "killed by SIGXFSZ";
    EXPECT_EQ(ended.status, 1);
    EXPECT_TRUE(ended.screen.ends_with(diskFull)) << ended.screen;
    EXPECT_EQ(ended.errors, "pelatone: error 61: Disk is full\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{c.input});
    EXPECT_EQ(dir.read(c.input), c.bytes);
  }
}

}  // namespace
}  // namespace pelatone::testing
