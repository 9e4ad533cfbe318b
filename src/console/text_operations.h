// The text operations: positions count from 1; texts are byte strings.
// A code outside 0 to 255, the code of an empty text, a negative count and
// a start position below 1 raise failure 5.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelatone::console {

/// The first `count` characters; the whole text when it is shorter.
std::string left(std::string_view text, int count);
/// The last `count` characters; the whole text when it is shorter.
std::string right(std::string_view text, int count);
/// `count` characters from position `start` (all the rest when no count is
/// given); the empty text when `start` lies beyond the end.
std::string middle(std::string_view text, int start,
                   std::optional<int> count = std::nullopt);
/// The position of the first occurrence of `pattern` at or after `start`,
/// or 0. An empty pattern is found at `start` when that lies in the text.
int search(int start, std::string_view text, std::string_view pattern);
/// The one-character text of a code 0 to 255.
std::string characterOf(int code);
/// The code (0 to 255) of the first character.
int codeOf(std::string_view text);

}  // namespace pelatone::console
