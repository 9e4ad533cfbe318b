/*
 * Joins the arguments into one text, placing blanks by index, so empty arguments still count.
 */
#include "dos/process/program_segment.h"

namespace pelatone::dos {

std::string commandTailFromArguments(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace pelatone::dos
