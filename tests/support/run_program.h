// Runs the built program in a directory, with arguments and standard input
// from a pipe, and gives what it wrote and its exit status.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pelatone::testing {

struct ProgramRun {
  std::string output;  // standard output, bytes as written
  std::string errors;  // standard error
  int status = -1;     // exit status, or 128 + signal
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
};

ProgramRun runPelatone(const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments,
                       const ProgramOptions& options = {});

}  // namespace pelatone::testing
