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

/// An output pattern taken apart once, for the names of every file a
/// search finds. It views the typed text, which must outlive it.
class OutputPattern {
 public:
  explicit OutputPattern(std::string_view typedPattern);

  /// outputNameFor(typedPattern, foundName), made in target, whose room is
  /// reused; target is unchanged when it raises.
  void putName(std::string_view foundName, std::string& target) const;

 private:
  std::string_view typed_;
  std::string_view leading_;    // the blanks before the pattern
  std::string_view directory_;
  std::string_view file_;
  std::string_view trailing_;   // the blanks after it
};

}  // namespace pelatone
