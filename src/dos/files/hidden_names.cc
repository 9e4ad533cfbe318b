#include "dos/files/hidden_names.h"

#include <unistd.h>

#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::string hiddenNameFor(unsigned count, std::string_view targetPath) {
  return ".pelatone-" + std::to_string(::getpid()) + "-" + std::to_string(count) + "-" +
         std::string(lastHostComponent(targetPath));
}

}  // namespace pelatone::dos
