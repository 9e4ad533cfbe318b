#include "console/text_operations.h"

#include <algorithm>

#include "errors/failure.h"

namespace pelatone::console {

namespace {
void requireCount(int count) {
  if (count < 0) raise(kIllegalFunctionCall);
}
void requireStart(int start) {
  if (start < 1) raise(kIllegalFunctionCall);
}
std::size_t clamped(int count, std::size_t size) {
  return std::min(static_cast<std::size_t>(count), size);
}
}  // namespace

std::string left(std::string_view text, int count) {
  requireCount(count);
  return std::string(text.substr(0, clamped(count, text.size())));
}

std::string right(std::string_view text, int count) {
  requireCount(count);
  return std::string(text.substr(text.size() - clamped(count, text.size())));
}

std::string middle(std::string_view text, int start, std::optional<int> count) {
  requireStart(start);
  if (count) requireCount(*count);
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.size()) return {};
  return std::string(text.substr(first, count ? static_cast<std::size_t>(*count)
                                              : std::string_view::npos));
}

int search(int start, std::string_view text, std::string_view pattern) {
  requireStart(start);
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.size()) return 0;
  const std::size_t found = text.find(pattern, first);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string characterOf(int code) {
  if (code < 0 || code > 255) raise(kIllegalFunctionCall);
  return std::string(1, static_cast<char>(code));
}

int codeOf(std::string_view text) {
  if (text.empty()) raise(kIllegalFunctionCall);
  return static_cast<unsigned char>(text.front());
}

}  // namespace pelatone::console
