/*
 * Pushes bytes to a descriptor, resuming after short writes and interrupting signals.
 */
#include "dos/error_output.h"

#include <unistd.h>

#include <cerrno>

namespace pelatone::dos {

void ErrorOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero ends it too, or the loop could spin without progress.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace pelatone::dos
