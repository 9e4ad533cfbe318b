/*
 * Brings patterns and names into the same fixed 11-character layout, so that matching comes down
 * to comparing them position by position; a Wildcard keeps its pattern's form and builds only the
 * name's on each match.
 */
#include "dos/search/wildcard.h"

#include <algorithm>

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

// One part into its width from `form` on, in upper case.
void putPart(char* form, std::string_view part, std::size_t width) {
  std::size_t filled = 0;
  for (char c : part) {
    if (filled == width) break;
    if (c == '*') {
      std::fill(form + filled, form + width, '?');
      return;
    }
    form[filled++] = upperCase(c);
  }
  std::fill(form + filled, form + width, ' ');
}

// Made in place: a search makes one for every name it looks at.
PaddedForm paddedFormOf(std::string_view nameOrPattern) {
  PaddedForm form;
  const std::size_t dot = nameOrPattern.find('.');
  putPart(form.data(), nameOrPattern.substr(0, dot), kNameWidth);
  // Without a dot the extension is all blanks, so the pattern * refuses README.TXT, whose T meets
  // a blank.
  putPart(form.data() + kNameWidth,
          dot == std::string_view::npos ? std::string_view() : nameOrPattern.substr(dot + 1),
          kExtensionWidth);
  return form;
}

}  // namespace

std::string paddedForm(std::string_view nameOrPattern) {
  const PaddedForm form = paddedFormOf(nameOrPattern);
  return std::string(form.begin(), form.end());
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  return Wildcard(pattern).matches(name);
}

Wildcard::Wildcard(std::string_view pattern) : wanted_(paddedFormOf(pattern)) {}

bool Wildcard::matches(std::string_view name) const {
  const PaddedForm given = paddedFormOf(name);
  for (std::size_t i = 0; i < wanted_.size(); ++i)
    if (wanted_[i] != '?' && wanted_[i] != given[i]) return false;
  return true;
}

}  // namespace pelatone::dos
