// Words as a POSIX shell reads them back: the quoting of the lines for the
// host, so that a name or command shown can be copied into a shell as it
// stands.
#pragma once

#include <string>
#include <string_view>

namespace pelatone::console {

/// The word in single quotes, a quote inside it as '\'', the way coreutils
/// names files; a control character shows as "?", so the line stays one.
std::string quotedName(std::string_view word);

/// The word unchanged when every character is one the shell takes as it
/// stands, else as quotedName gives it.
std::string shellQuoted(std::string_view word);

}  // namespace pelatone::console
