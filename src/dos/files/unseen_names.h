// Host files the directory search does not see because their names are
// longer than 8.3, looked for when a pattern matched nothing: a Linux user
// whose `ls` shows the file is told why it is not found, and how to give it
// a name DOS sees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_files.h"

namespace pelatone::dos {

struct UnseenNames {
  /// The host path of the pattern's directory ("." for the current one).
  std::string hostDirectory;
  /// Host names of regular files there, longer than 8.3, that the pattern's
  /// file part matches when its * stands for any characters and its ? for
  /// any one, without regard to case; in byte order.
  std::vector<std::string> names;
  /// Every host name in the directory, for a short name not yet taken.
  std::vector<std::string> listed;
};

/// The long names the pattern would match without the 8.3 rule; none for
/// a pattern whose directory does not resolve or cannot be read.
UnseenNames longNamesMatching(const DosFiles& files, std::string_view pattern);

/// An 8.3 name for the host name, in upper case: the characters DOS takes,
/// up to 8 before the last dot and 3 after it, or a shorter stem with ~1 to
/// ~9 when the name is taken (a name in `taken`, without regard to case) or
/// names a device.
std::string shortNameFor(std::string_view hostName, const std::vector<std::string>& taken);

}  // namespace pelatone::dos
