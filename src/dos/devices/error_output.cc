/*
 * Writes prompts and lines to a descriptor, remembering an open prompt so that the next line
 * starts on its own row.
 */
#include "dos/devices/error_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace pelatone::dos {

void ErrorOutput::showPrompt(std::string_view prompt) {
  if (!showsPrompts_) return;
  write(prompt);
  promptOpen_ = true;
}

void ErrorOutput::writeLine(std::string_view text) {
  std::string line;
  if (promptOpen_) line += '\n';
  line += text;
  line += '\n';
  write(line);
  promptOpen_ = false;
}

void ErrorOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the loop then sends the rest.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace pelatone::dos
