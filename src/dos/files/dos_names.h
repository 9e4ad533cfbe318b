// DOS file names: taking a name apart into its drive and components, the
// checks DOS makes on every character, and the 8.3 form of a component.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_error.h"

namespace pelatone::dos {

/// The widths of an 8.3 name: at most 8 characters before the dot and 3
/// after it.
inline constexpr std::size_t kNameWidth = 8;
inline constexpr std::size_t kExtensionWidth = 3;
/// The longest 8.3 name as text, its dot included; a name zero-padded to
/// it is compared and moved in place.
inline constexpr std::size_t kDottedNameWidth = kNameWidth + 1 + kExtensionWidth;

/// Why a name cannot be used as a DOS file name.
enum class NameProblem {
  none,
  empty,
  deviceName,    // a name beginning KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1: to
                 // LPT3: or PIPE:; a last component CON, AUX, PRN, NUL, COM1 to
                 // COM4 or LPT1 to LPT3, with or without a colon or an extension
  unknownDrive,  // a drive letter other than C:
  badName,       // a character DOS refuses (a blank inside the name among
                 // them), a wildcard in the file's own name,
                 // two dots in a component, a file name part longer than 8
                 // characters or an extension longer than 3
};

/// The DOS condition a name problem is reported as.
DosError nameError(NameProblem problem);

/// True for a character DOS refuses anywhere in a name: a control
/// character, the blank, " + , : ; < = > [ ] |.
bool isRefusedNameCharacter(char c);

/// a to z turned into A to Z; every other byte unchanged. Inline: every
/// name lookup compares names a character at a time.
inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upperCase(std::string_view text);
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperCase(a[i]) != upperCase(b[i])) return false;
  return true;
}

/// Whether the last component is a file's own name or a search pattern,
/// in which * and ? are allowed.
enum class LastComponent { fileName, pattern };

struct ParsedName {
  NameProblem problem = NameProblem::none;
  /// The name began with a separator: it starts at the root.
  bool absolute = false;
  /// Each component in its 8.3 form (case as typed; a directory longer than
  /// 8.3 under its full name), "." and ".." resolved: a ".." only at the
  /// start of a relative name, a "." only at the end of a name that ends in
  /// a directory reference.
  std::vector<std::string> components;
  /// Each component as typed.
  std::vector<std::string> typed;
};

/// The text after a name's last backslash or slash: its last component (a
/// drive letter in front of it stays part of it).
std::string_view lastComponentOf(std::string_view name);

/// A search pattern (or a name) taken apart into its folder and its file
/// part, each a part of the pattern's text.
struct PatternParts {
  /// Up to and with the last backslash or slash; empty when there is none.
  /// A drive letter is no folder: C:*.WAV has none, and a name made from
  /// the pattern keeps the drive where it was typed.
  std::string_view folder;
  /// The rest: the last component, a drive in front of it included.
  std::string_view file;
  /// What a search looks in and what it matches names against: the folder
  /// and the file part, except that a pattern with no folder whose second
  /// character is a colon looks in its first two (C: of C:*.WAV).
  std::string_view searchedFolder;
  std::string_view searchedFile;
};
PatternParts splitPattern(std::string_view pattern);

/// A typed name without the blanks before and after it, which DOS drops.
std::string_view withoutSurroundingBlanks(std::string_view name);

/// Checks a typed name and takes it apart: the blanks around it are not
/// part of it, a blank inside it is a character DOS refuses. Empty
/// components (doubled or trailing separators) are dropped.
ParsedName parseDosName(std::string_view name,
                        LastComponent last = LastComponent::fileName);
/// A typed name taken apart as parseDosName takes it, each component a
/// part of the typed text (or a "." the folding added), which must outlive
/// it.
struct NameParts {
  NameProblem problem = NameProblem::none;
  bool absolute = false;
  std::vector<std::string_view> components;
  std::vector<std::string_view> typed;
};
/// What parseDosName does, into `parts`, whose lists keep their room: a
/// caller that looks up a name per file reuses one NameParts.
void takeNameApart(std::string_view name, LastComponent last, NameParts& parts);

/// The 8.3 form of one component: a trailing dot is dropped, nothing is
/// cut. Nothing for a component DOS cannot hold as it is typed (a leading
/// dot, a second dot, a name part longer than 8 characters, an extension
/// longer than 3), nor for a text with a separator in it. "." and ".." are
/// not components in this sense.
std::optional<std::string> shortFormOf(std::string_view component);

/// True for a host name that DOS could hold as it is: 1 to 8 name
/// characters, optionally a dot and 1 to 3 extension characters, each a
/// letter, a digit, a byte 80h to FFh or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~,
/// and not the name of a device (NUL.WAV names the device NUL).
bool isShortName(std::string_view hostName);

}  // namespace pelatone::dos
