// Wildcard matching as the DOS directory search does it: the name part and
// the extension are compared separately, each in its fixed width.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "dos/files/dos_names.h"

namespace pelatone::dos {

/// The name part in its width, then the extension in its.
using PaddedForm = std::array<char, kNameWidth + kExtensionWidth>;

/// The 11-character form DOS compares: the name part in 8 characters and the
/// extension in 3, upper case, padded with blanks; a "*" fills the rest of
/// its part with "?".
std::string paddedForm(std::string_view nameOrPattern);

/// Whether a name matches a pattern: "?" matches any one character, or
/// nothing at the end of its part; "*" alone matches only names without an
/// extension, "*.*" every name. Letters match without regard to case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

/// A pattern in its padded form, made once for all the names a search
/// matches against it; matches as matchesWildcard does.
class Wildcard {
 public:
  explicit Wildcard(std::string_view pattern);
  bool matches(std::string_view name) const;

 private:
  PaddedForm wanted_;
};

}  // namespace pelatone::dos
