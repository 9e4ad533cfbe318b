// The text operation the headers use: positions count from 1; texts are
// byte strings. A negative count and a start position below 1 raise
// failure 5.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelatone::console {

/// `count` characters from position `start` (all the rest when no count is
/// given); the empty text when `start` lies beyond the end.
std::string middle(std::string_view text, int start,
                   std::optional<int> count = std::nullopt);

}  // namespace pelatone::console
