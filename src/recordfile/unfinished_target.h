// The target of the conversion in progress, from the moment its copy is made
// until its header is written and it is closed. A conversion abandoned in
// between (a failure, the end of input, Ctrl+C, a stop signal) leaves no
// target that is not a finished conversion: one that the copy made is
// removed, and an input converted in place gets back the bytes that the
// header writer covered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recordfile/record_file.h"

namespace pelatone {

struct UnfinishedTarget {
  /// The target's name as the copy was given it; empty when there is none.
  std::string path;
  /// The target is the input itself: it is never removed.
  bool inPlace = false;
  /// In place, once kept: the file's first bytes before the header writes
  /// (as many as the longest header covers) and the file's length then.
  std::optional<std::string> keptBytes;
  std::uint64_t keptLength = 0;

  bool operator==(const UnfinishedTarget&) const = default;
};

/// The bytes from the file's start that a header writer may cover.
inline constexpr std::size_t kCoveredBytes = RecordFile::headBytes;

// Each works on the files beside the working file, which need not be open.

/// True when the two names are one file.
bool sameFile(RecordFile& workingFile, const std::string& a, const std::string& b);

/// What stands under targetPath once the copy from sourcePath is made: the
/// input itself, or a file the copy made. The copy says which when it
/// knows (ontoItself); otherwise the two names are compared on the host.
UnfinishedTarget copiedTarget(RecordFile& workingFile, std::optional<bool> ontoItself,
                              const std::string& sourcePath, const std::string& targetPath);

/// In place: keeps the bytes the header writers may cover, before they
/// write, from the record file's read of them. Raises as the record file
/// does when the file cannot be read, so that nothing is written that
/// could not be put back.
void keepCoveredBytes(RecordFile& workingFile, UnfinishedTarget& target);

/// Abandons the conversion: removes a target the copy made, or writes back
/// the kept bytes of one converted in place and gives it its length again.
/// Never raises (the report of the failure comes all the same); the target
/// is then none. The working file must be closed.
void abandonTarget(RecordFile& workingFile, UnfinishedTarget& target);

}  // namespace pelatone
