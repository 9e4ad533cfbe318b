/*
 * Writes a word so that a POSIX shell takes it as one argument: bare if all its characters are
 * plain, otherwise in single quotes with control characters shown as question marks.
 */
#include "console/shell_quoting.h"

namespace pelatone::console {

std::string quotedName(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else if (code < 0x20 || code == 0x7F) {
      quoted += '?';
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string shellQuoted(std::string_view word) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-/:=+,@%";
  // An empty word must be quoted, or it would vanish from the command.
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos)
    return std::string(word);
  return quotedName(word);
}

}  // namespace pelatone::console
