/*
 * Builds and takes apart names made of a fixed prefix, a process id, a count and a target's own
 * name. hiddenNameFor writes one for this process; hiddenNameOwner and looksHidden read one by
 * cutting the prefix and calling digitsThenDash twice on the same view, so that what is left is
 * the target's name. No state is kept between calls.
 */
#include "dos/files/hidden_names.h"

#include <unistd.h>

#include <optional>

#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::string hiddenNameFor(unsigned count, std::string_view targetPath) {
  return ".pelatone-" + std::to_string(::getpid()) + "-" + std::to_string(count) + "-" +
         std::string(lastHostComponent(targetPath));
}

namespace {

constexpr std::string_view kPrefix = ".pelatone-";
constexpr long kHighestProcessId = 1L << 22;  // Linux's pid_max at most

// The digits at the start of `text`, taken off it; nothing when there are
// none or they are not followed by "-".
std::optional<std::string_view> digitsThenDash(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == 0 || end >= text.size() || text[end] != '-') return std::nullopt;
  const std::string_view digits = text.substr(0, end);
  text.remove_prefix(end + 1);
  return digits;
}

}  // namespace

long hiddenNameOwner(std::string_view entry, std::string_view name) {
  if (!entry.starts_with(kPrefix)) return 0;
  std::string_view rest = entry.substr(kPrefix.size());
  const std::optional<std::string_view> pid = digitsThenDash(rest);
  // The second call needs the first to have cut the process id off `rest`. Seven digits are enough
  // for 4194304 and keep the sum below from overflowing.
  if (!pid || !digitsThenDash(rest) || rest != name || pid->size() > 7) return 0;
  long owner = 0;
  for (const char digit : *pid) owner = owner * 10 + (digit - '0');
  return owner > 0 && owner <= kHighestProcessId ? owner : 0;
}

bool looksHidden(std::string_view entry) {
  if (!entry.starts_with(kPrefix)) return false;
  std::string_view rest = entry.substr(kPrefix.size());
  return digitsThenDash(rest) && digitsThenDash(rest) && !rest.empty();
}

}  // namespace pelatone::dos
