// Starts the built program in a directory, with arguments and standard
// input from a pipe, and gives what it wrote and its exit status: at once
// (runPelatone), or after the test has waited for a file and sent a signal
// (StartedProgram). The program starts with the signals as a shell leaves
// them: every one at its default action, none blocked.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelatone::testing {

struct ProgramRun {
  std::string output;    // standard output, bytes as written
  std::string errors;    // standard error
  int status = -1;       // exit status, or 128 + signal
  bool exited = false;   // by exit(), not killed by a signal
};

struct ProgramOptions {
  std::string input;         // standard input (closed after these bytes)
  std::map<std::string, std::string> environment;  // added to or replacing the parent's
  std::vector<std::string> unsetEnvironment;
  int timeoutSeconds = 30;
  /// Standard streams (0, 1, 2) the program starts with closed; what is
  /// given for them is then not fed or not captured.
  std::vector<int> closedStreams;
  /// When set, standard output goes to this file (such as /dev/full)
  /// instead of being captured.
  std::string outputFile;
  /// Standard output a pipe whose reading end is closed before the start.
  bool outputReaderGone = false;
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes
  /// The address-space limit (ulimit -v) in KiB; the program is then
  /// started through /bin/sh, which sets it.
  std::optional<rlim_t> addressSpaceKiB;
};

class StartedProgram {
 public:
  StartedProgram(const std::filesystem::path& directory,
                 const std::vector<std::string>& arguments, const ProgramOptions& options = {});
  /// A program still running is killed.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  /// True once `file` exists; false when the program ended first or 20 s passed.
  bool waitFor(const std::filesystem::path& file);
  /// Waits (up to 20 s) until the program holds a copy open in `directory`:
  /// an unnamed file there, or one under a hidden name.
  bool waitForCopyIn(const std::filesystem::path& directory);
  /// The hidden name under which this program makes its count-th copy for
  /// the output name `output` (count from 1).
  std::string hiddenCopyName(int count, const std::string& output) const;
  void send(int signal);
  /// Feeds the rest of the input, reads both outputs to their ends and waits
  /// for the program (killing it after the options' timeout).
  ProgramRun end();

 private:
  ProgramOptions options_;
  pid_t pid_ = -1;
  int inputFd_ = -1;
  int outputFd_ = -1;
  int errorsFd_ = -1;
  std::size_t written_ = 0;  // bytes of the input fed so far
  int rawStatus_ = 0;
  bool ended_ = false;
};

ProgramRun runPelatone(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments,
                       const ProgramOptions& options = {});

}  // namespace pelatone::testing
