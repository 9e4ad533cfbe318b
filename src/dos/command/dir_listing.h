// The DOS-style listing that the DIR command shows: the volume and directory
// lines, one line per entry (name, extension, size in bytes or <DIR>, date
// and time of the last change) and the count with the total of bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_files.h"

namespace pelatone::dos {

/// The lines of the listing of one file, or of the entries of a directory
/// (an empty name: the current directory). Nothing when no entry is found.
std::optional<std::vector<std::string>> directoryListing(DosFiles& files,
                                                         std::string_view name);

}  // namespace pelatone::dos
