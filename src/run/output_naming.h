// The output name for a file the search found, from the output pattern.
#pragma once

#include <string>
#include <string_view>

namespace pelatone {

/// "*" gives the found base name, "*.EXT" the base name with the extension
/// as given (nothing is cut), "*.*" raises 58; any other file part is used
/// as it stands. The directory part comes from the pattern alone. The blanks
/// around the pattern are not part of it and stay around the result.
std::string outputNameFor(std::string_view typedPattern,
                          std::string_view foundName);
/// The same name, made in target (whose room is reused); target is
/// unchanged when it raises.
void putOutputName(std::string_view typedPattern, std::string_view foundName,
                   std::string& target);

}  // namespace pelatone
