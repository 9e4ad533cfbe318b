// The DOS directory search on the host. A search reads its directory once,
// at the first step, and keeps the sorted matches for the steps after it.
// It sees regular files (or links to one) whose names DOS could hold, upper
// case, in byte order of those names; names beginning with a dot are
// hidden and directories are never found.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_files.h"

namespace pelatone::dos {

struct FoundFile {
  std::string name;          // upper case, 8.3
  std::string hostName;      // the same name as the host spells it
  std::uint32_t size = 0;
  std::uint16_t time = 0;    // DOS packed time: hours, minutes, seconds / 2
  std::uint16_t date = 0;    // DOS packed date: years since 1980, month, day
};

enum class SearchStatus {
  found,
  fileNotFound,  // the file part of the pattern is empty or malformed
  pathNotFound,  // another drive, a directory missing, a bad directory name
  noMoreFiles,
  diskFailed,    // the directory could not be read for a critical disk error
  entryFailed,   // an entry of the directory could not be looked at (a
                 // failed stat other than for a name that has just gone)
};

struct SearchStep {
  SearchStatus status = SearchStatus::noMoreFiles;
  /// For a failed disk or entry: its condition, the host's errno behind
  /// it, and the DOS name of the directory or entry it concerns.
  DosError failure = DosError::none;
  int hostErrno = 0;
  std::string failedOn;
  FoundFile file;
  /// What the next step needs to continue this search.
  std::uint32_t searchId = 0;
  std::uint32_t nextIndex = 0;
};

class DirectorySearch {
 public:
  explicit DirectorySearch(DosFiles& files) : files_(files) {}

  /// Starts a search for a pattern: optional drive, directories and a file
  /// part that may hold * and ?. A directory that cannot be read for a disk
  /// failure gives diskFailed and the critical error; an entry that cannot
  /// be looked at gives entryFailed and its condition.
  SearchStep findFirst(std::string_view pattern);
  /// Continues a search that findFirst started. A step past its last match
  /// ends it: its matches are let go, and every later step finds no more.
  SearchStep findNext(std::uint32_t searchId, std::uint32_t index);

 private:
  struct Search {
    std::uint32_t id;
    std::vector<FoundFile> matches;
  };
  SearchStep stepAt(const Search& search, std::uint32_t index) const;

  /// Searches kept for their next steps; the oldest are forgotten.
  static constexpr std::size_t kKeptSearches = 64;

  DosFiles& files_;
  std::deque<Search> searches_;
  std::uint32_t nextId_ = 1;
};

}  // namespace pelatone::dos
