/*
 * Joins arguments until the tail reaches its limit, then trims the excess.
 */
#include "dos/program_segment.h"

namespace pelatone::dos {

namespace {
constexpr std::size_t kTailLength = 126;  // what the program segment prefix holds
}

std::string commandTailFromArguments(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
    // Later arguments could only add characters that the resize drops.
    if (tail.size() >= kTailLength) break;
  }
  if (tail.size() > kTailLength) tail.resize(kTailLength);
  return tail;
}

}  // namespace pelatone::dos
