/*
 * Collects the rules a typed name breaks instead of stopping at the first. brokenRulesOf trims the
 * name and drops its drive letter, partsOf cuts the rest at either kind of slash, and the parts
 * other than "." and ".." are tested in turn. The findings add up over the parts, so one bad
 * folder marks the whole name.
 */
#include "dos/files/name_rules.h"

#include <vector>

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

std::vector<std::string_view> partsOf(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    // Doubled, leading and trailing separators give empty pieces, which are dropped: "/A//B/"
    // yields A and B.
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool isLongerThan83(std::string_view component) {
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return component.size() > kNameWidth;
  // Counting from the first dot makes a second one part of the extension: A.B.WAV has five
  // characters there and is too long.
  return dot > kNameWidth || component.size() - dot - 1 > kExtensionWidth;
}

BrokenNameRules brokenRulesOf(std::string_view name) {
  BrokenNameRules broken;
  name = withoutSurroundingBlanks(name);
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  const std::vector<std::string_view> parts = partsOf(name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part == "." || part == "..") continue;
    for (const char c : part) {
      if (c == ' ') {
        broken.blankInside = true;
      } else if (isRefusedNameCharacter(c) &&
                 broken.refusedCharacters.find(c) == std::string::npos) {
        broken.refusedCharacters += c;
      }
    }
    if (i + 1 == parts.size() && part.find_first_of("*?") != std::string_view::npos)
      broken.wildcard = true;
    const std::size_t dot = part.find('.');
    if (dot == 0 || (dot != std::string_view::npos && part.find('.', dot + 1) != std::string_view::npos))
      broken.misplacedDot = true;
    if (isLongerThan83(part)) broken.longerThan83 = true;
  }
  return broken;
}

}  // namespace pelatone::dos
