#include "run/output_naming.h"

#include <algorithm>

#include "dos/files/dos_names.h"
#include "errors/failure.h"

namespace pelatone {

std::string outputNameFor(std::string_view typedPattern,
                          std::string_view foundName) {
  std::string target;
  putOutputName(typedPattern, foundName, target);
  return target;
}

void putOutputName(std::string_view typedPattern, std::string_view foundName,
                   std::string& target) {
  // The blanks around the pattern are no part of the name, so " *.VOC"
  // names each file after its input as "*.VOC" does; they stay around the
  // result, which is shown as typed.
  const std::string_view outputPattern = dos::withoutSurroundingBlanks(typedPattern);
  const std::size_t leading = std::min(typedPattern.find_first_not_of(' '), typedPattern.size());
  // A backslash or slash separates the directory; a drive letter does not:
  // C:*.VOC is all file part.
  const std::string_view directory = dos::directoryPartOf(outputPattern);
  const std::string_view file = dos::lastComponentOf(outputPattern);
  const std::string_view base = foundName.substr(0, foundName.find('.'));

  if (file == "*.*") raise(kFileAlreadyExists, std::string(typedPattern));
  target.assign(typedPattern.substr(0, leading));
  target += directory;
  if (file == "*") {
    target += base;
  } else if (file.starts_with("*.")) {
    // The extension as given, however long: a name that DOS cannot hold is
    // refused when it is used, never cut into another file's name.
    target += base;
    target += file.substr(1);
  } else {
    target += file;
  }
  target += typedPattern.substr(std::min(typedPattern.size(), leading + outputPattern.size()));
}

}  // namespace pelatone
