#include "dos/search/wildcard.h"

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

void appendPart(std::string& form, std::string_view part, std::size_t width) {
  const std::size_t start = form.size();
  for (char c : part) {
    if (form.size() - start == width) break;
    if (c == '*') {
      form.append(width - (form.size() - start), '?');
      break;
    }
    form += c;
  }
  form.append(width - (form.size() - start), ' ');
}

}  // namespace

std::string paddedForm(std::string_view nameOrPattern) {
  const std::string upper = upperCase(nameOrPattern);
  const std::size_t dot = upper.find('.');
  const std::string_view text = upper;
  std::string form;
  appendPart(form, text.substr(0, dot), 8);
  appendPart(form, dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1), 3);
  return form;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  const std::string wanted = paddedForm(pattern);
  const std::string given = paddedForm(name);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != given[i]) return false;
  return true;
}

}  // namespace pelatone::dos
