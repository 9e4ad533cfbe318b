// The hidden names beside an output under which a run keeps a file while it
// is not under its own name: ".pelatone-", the process id, a count, the name.
// The process id says whose it is, so that a later run can tell the leftover
// of a run that is gone from the file of one still at work.
#pragma once

#include <string>
#include <string_view>

namespace pelatone::dos {

/// This process's count-th hidden name beside the host path `targetPath`.
std::string hiddenNameFor(unsigned count, std::string_view targetPath);

/// The process id in `entry` when it is exactly a hidden name for the
/// entry `name` (".pelatone-", digits, "-", digits, "-", the name); 0 when
/// it is not.
long hiddenNameOwner(std::string_view entry, std::string_view name);

/// True when `entry` has the form of a hidden name for some name.
bool looksHidden(std::string_view entry);

}  // namespace pelatone::dos
