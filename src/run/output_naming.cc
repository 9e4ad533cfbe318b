#include "run/output_naming.h"

#include <algorithm>

#include "dos/files/dos_names.h"
#include "errors/failure.h"

namespace pelatone {

std::string outputNameFor(std::string_view typedPattern,
                          std::string_view foundName) {
  std::string target;
  OutputPattern(typedPattern).putName(foundName, target);
  return target;
}

OutputPattern::OutputPattern(std::string_view typedPattern) : typed_(typedPattern) {
  // The blanks around the pattern are no part of the name, so " *.VOC"
  // names each file after its input as "*.VOC" does; they stay around the
  // result, which is shown as typed.
  const std::string_view outputPattern = dos::withoutSurroundingBlanks(typedPattern);
  const std::size_t leading = std::min(typedPattern.find_first_not_of(' '), typedPattern.size());
  leading_ = typedPattern.substr(0, leading);
  trailing_ = typedPattern.substr(std::min(typedPattern.size(), leading + outputPattern.size()));
  // A backslash or slash separates the directory; a drive letter does not:
  // C:*.VOC is all file part.
  const dos::PatternParts parts = dos::splitPattern(outputPattern);
  directory_ = parts.folder;
  file_ = parts.file;
}

void OutputPattern::putName(std::string_view foundName, std::string& target) const {
  if (file_ == "*.*") raise(kFileAlreadyExists, std::string(typed_));
  const std::string_view base = foundName.substr(0, foundName.find('.'));
  target.assign(leading_);
  target += directory_;
  if (file_ == "*") {
    target += base;
  } else if (file_.starts_with("*.")) {
    // The extension as given, however long: a name that DOS cannot hold is
    // refused when it is used, never cut into another file's name.
    target += base;
    target += file_.substr(1);
  } else {
    target += file_;
  }
  target += trailing_;
}

}  // namespace pelatone
