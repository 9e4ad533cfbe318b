/*
 * Cuts part out of a text after checking position and count.
 */
#include "console/text_operations.h"

#include "errors/failure.h"

namespace pelatone::console {

std::string middle(std::string_view text, int start, std::optional<int> count) {
  if (start < 1 || (count && *count < 0)) raise(kIllegalFunctionCall);
  const auto first = static_cast<std::size_t>(start - 1);
  // Past the size substr would throw; "BELL" from 5 gives first = 4, hence the empty text.
  if (first >= text.size()) return {};
  return std::string(text.substr(first, count ? static_cast<std::size_t>(*count)
                                              : std::string_view::npos));
}

}  // namespace pelatone::console
