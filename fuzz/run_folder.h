// The folder that one fuzzed run works in, and the fence around it.
//
// Each run works in the run folder, with it as the working directory, so
// the names the program is given are looked up there, relative ones too, as
// in any use of the program. The folder lies on a memory file system where
// there is one (/dev/shm), so that no run waits for a disk. It is made once
// and brought back to its starting state after each run: what the run made
// is removed, what it removed or changed is made again, and the input file
// is written afresh before the next run, so that every run finds the same
// folder. The names are typed by an adversary
// (absolute paths, "..", drive letters), so every host call of the run that
// takes a path (open, stat, lstat, unlink, directory listing) is fenced: a path
// that lies outside the folder once it is made absolute from the folder and
// "." and ".." are folded away is refused with EACCES before the real call
// is made. Folding by the letters is enough because nothing in the folder
// leads out of it: it holds the input file, an empty directory and
// symbolic links to the input (one under an 8.3 name, three under longer
// names for the hint of a search that sees none), an old output with a
// killed run's hidden copy beside it, and the program makes no links.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process/host_calls.h"

namespace pelatone::fuzz {

class RunFolder {
 public:
  /// The name of the file that holds the fuzzed bytes.
  static constexpr std::string_view inputName = "in.wav";

  /// Makes the run folder (the process removes it at exit) holding a
  /// directory "sub", a symbolic link "link.voc" to the input and three
  /// more under names longer than 8.3, an old output "old.voc" and a dead
  /// run's hidden copy of it, and notes the working directory.
  void make();

  /// Writes the input file with `bytes` and makes the run folder the
  /// working directory.
  void enter(std::string_view bytes);

  /// Goes back to the working directory that the process started in (the
  /// fuzzer's own relative names, as its corpus, are taken from there) and
  /// brings the run folder back to the state that make() left it in, the
  /// input file aside.
  void leave();

  /// Copies everything in the run folder into `directory` (to look at
  /// what a run left behind).
  void copyInto(const std::filesystem::path& directory) const;

  /// Fences the path calls of `host` into the run folder.
  void confine(dos::HostCalls& host) const;

 private:
  bool holds(const char* path) const;

  std::filesystem::path root_;
  std::filesystem::path run_;
  std::vector<std::string> runParts_;  // run_'s components
  std::filesystem::path inputPath_;
  std::filesystem::path start_;
};

}  // namespace pelatone::fuzz
