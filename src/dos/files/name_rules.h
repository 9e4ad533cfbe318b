// Which rules of DOS names a name breaks, for telling a user why DOS refuses
// it: the parser only says that it does.
#pragma once

#include <string>
#include <string_view>

namespace pelatone::dos {

struct BrokenNameRules {
  /// A part with more than 8 characters before its dot or more than 3
  /// after it.
  bool longerThan83 = false;
  /// A blank between the name's first and last character.
  bool blankInside = false;
  /// The other characters DOS refuses that the name holds, each once, in
  /// the order they first appear.
  std::string refusedCharacters;
  /// A * or ? in the file's own name, the last part.
  bool wildcard = false;
  /// A part that begins with a dot or holds a second one ("." and ".."
  /// aside).
  bool misplacedDot = false;

  bool any() const {
    return longerThan83 || blankInside || !refusedCharacters.empty() || wildcard || misplacedDot;
  }
};

/// The rules the name as typed breaks, part by part; the blanks around it
/// and a drive letter in front are no part of it.
BrokenNameRules brokenRulesOf(std::string_view name);

/// True for a component that cannot be written as 8.3: more than 8
/// characters before its first dot, or more than 3 after it.
bool isLongerThan83(std::string_view component);

}  // namespace pelatone::dos
