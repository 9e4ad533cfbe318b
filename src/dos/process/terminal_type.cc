/*
 * Tests for null first, since a string_view must not be built from a null pointer.
 */
#include "dos/process/terminal_type.h"

#include <string_view>

namespace pelatone::dos {

bool isPlainTerminal(const char* term) {
  return term == nullptr || std::string_view(term).empty() || std::string_view(term) == "dumb";
}

}  // namespace pelatone::dos
