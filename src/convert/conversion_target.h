// The target of the conversion in progress, from the moment its copy is made
// until its header is written and it has taken the output's name. The copy
// is a replacement in the output's folder (a file without a name, or under a
// hidden one) that takes the name only when it is finished, so that the name
// holds what it held before or the finished conversion. A conversion
// abandoned in between (a failure, a refused letter, the end of input,
// Ctrl+C, a stop signal) removes the copy, or, for an input converted in
// place, puts back the bytes that the header writer covered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/copied_target.h"
#include "convert/source_vetting.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// The bytes from the file's start that a header writer may cover.
inline constexpr std::size_t kCoveredBytes = RecordFile::headBytes;

/// None until it is made from a copy; none again once it is finished or
/// abandoned. It works on the files beside the working file, which need
/// not be open, through the console it was made with, which is the door
/// to the DOS files.
class ConversionTarget {
 public:
  /// Copies sourcePath to targetPath through the console, the source shown
  /// to the vetting begun for it (or looked at by it before, where the
  /// copy does not show it), and becomes what then stands under
  /// targetPath: the input itself, or the copy, whose replacement it takes
  /// over. A copy kept open is taken over by the working file, with the
  /// source's first bytes when they were read before the copy (the copy
  /// holds the same). A copy known to have failed raises its cause. True
  /// when the copy was declined: nothing was made, and the target stays
  /// none.
  bool copy(console::Console& console, RecordFile& workingFile, SourceVetting& vetting,
            const std::string& sourcePath, const std::string& targetPath);

  /// In place: keeps the bytes the header writers may cover, before they
  /// write, from the record file's read of them. Raises as the record file
  /// does when the file cannot be read, so that nothing is written that
  /// could not be put back.
  void keepCoveredBytes(RecordFile& workingFile);

  /// The conversion is written and closed: its copy takes the target's
  /// name. Raises when it cannot (the copy is then removed, or left set for
  /// the clean-up); the target is none once it has.
  void finish();

  /// Abandons the conversion: removes the copy, or writes back the kept
  /// bytes of one converted in place and gives it its length again. Never
  /// raises (the report of the failure comes all the same); the target is
  /// then none. Gives what was left when the clean-up failed too. The
  /// working file must be closed.
  std::optional<console::LeftBehind> abandon();

  /// True when there is no target (none made, or it is done with).
  bool none() const { return path_.empty(); }
  /// The target's name as the copy was given it; empty when there is none.
  const std::string& path() const { return path_; }

  bool operator==(const ConversionTarget&) const = default;

 private:
  /// The target is none; its path keeps its room for the next file's name.
  void forget();

  /// The console the copy was made through; none when there is no target.
  console::Console* console_ = nullptr;
  std::string path_;
  /// What the copy left under the name, as the DOS files keep it.
  console::CopiedTarget copied_;
  /// In place, once kept: the file's first bytes before the header writes
  /// (as many as the longest header covers) and the file's length then.
  std::optional<std::string> keptBytes_;
  std::uint64_t keptLength_ = 0;
};

}  // namespace pelatone
