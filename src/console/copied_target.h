// What stands under a conversion's target once its copy is made, as the DOS
// files keep it. The console makes it from the copy, gives it the target's
// name and abandons it (console_target.cc), so that the conversion keeps
// its target without working the DOS files itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dos/files/dos_files.h"
#include "errors/failure.h"

namespace pelatone::console {

struct CopiedTarget {
  /// The target is the input itself: it is never removed.
  bool inPlace = false;
  /// The copy, until it has taken the target's name.
  dos::Replacement replacement;
  /// The copy was made under the target's name itself, by a host program
  /// named as interpreter: the name is removed when it is abandoned.
  bool madeUnderItsName = false;
  /// The existing file such a program's copy stands in for, set aside
  /// under a hidden name: removed once the conversion has the name, put
  /// back over the copy when it is abandoned.
  dos::SetAside setAside;

  bool operator==(const CopiedTarget&) const = default;
};

/// What a copy for a conversion made.
struct TargetCopy {
  /// The look at the source did not accept it: nothing was made.
  bool declined = false;
  /// The copy kept open (read-write) and its length; -1 when the copy
  /// kept none (a host program made it).
  int handle = -1;
  std::uint64_t length = 0;
  CopiedTarget target;
};

/// What giving the target its name came to.
struct TargetNaming {
  /// The failure to raise; none when the copy has the name.
  std::optional<Failure> failure;
  /// The copy failed once it had the name: it stands there unfinished, and
  /// is no copy to remove.
  bool unfinishedUnderName = false;
};

/// For a target converted in place, once kept: its first bytes before the
/// header writes, its length then, and how many bytes a header may cover.
struct KeptHead {
  const std::string* bytes = nullptr;
  std::uint64_t length = 0;
  std::size_t covered = 0;
};

/// A clean-up that failed: the file it left, in what state, and the code
/// of why.
struct LeftBehind {
  std::string file;
  std::string state;
  int code = 0;
};

}  // namespace pelatone::console
