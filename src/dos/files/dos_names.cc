#include "dos/files/dos_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pelatone::dos {

DosError nameError(NameProblem problem) {
  switch (problem) {
    case NameProblem::none: return DosError::none;
    case NameProblem::empty: return DosError::noName;
    case NameProblem::deviceName: return DosError::deviceName;
    case NameProblem::unknownDrive: return DosError::unknownUnit;
    case NameProblem::badName: return DosError::badName;
  }
  return DosError::badName;
}

namespace {

constexpr std::array<std::string_view, 9> kDeviceNames = {
    "KYBD:", "SCRN:", "CONS:", "COM1:", "COM2:", "LPT1:", "LPT2:", "LPT3:", "PIPE:"};
static_assert(std::all_of(kDeviceNames.begin(), kDeviceNames.end(),
                          [](std::string_view device) { return device.size() == 5 && device[4] == ':'; }));

// The devices DOS itself knows in every directory, whatever extension
// follows their name.
constexpr std::array<std::string_view, 11> kDosDevices = {
    "CON", "AUX", "PRN", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
static_assert(std::all_of(kDosDevices.begin(), kDosDevices.end(),
                          [](std::string_view device) { return device.size() == 3 || device.size() == 4; }));

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

constexpr bool isWildcard(char c) { return c == '*' || c == '?'; }

constexpr bool isRefusedCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x20) return true;
  switch (c) {
    case ' ': case '"': case '+': case ',': case ':': case ';': case '<': case '=': case '>':
    case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

// What each byte is to the parser, worked out once, as a name is looked at
// a character at a time.
enum ByteKind : std::uint8_t { kRefused = 1, kSeparator = 2, kDot = 4, kWildcard = 8 };
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t code = 0; code < kinds.size(); ++code) {
    const char c = static_cast<char>(code);
    kinds[code] = static_cast<std::uint8_t>(
        (isRefusedCharacter(c) ? kRefused : 0) | (isSeparator(c) ? kSeparator : 0) |
        (c == '.' ? kDot : 0) | (isWildcard(c) ? kWildcard : 0));
  }
  return kinds;
}();

std::uint8_t kindOf(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

// Bytes 80h to FFh are characters of the code page, as on DOS.
bool isShortNameCharacter(char c) {
  if (isLetter(c) || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

/// A component of a name as its checks see it, from one look at its
/// characters.
struct Component {
  std::string_view text;
  std::size_t dot = std::string_view::npos;  // the first
  bool secondDot = false;
  bool wildcard = false;

  std::size_t nameLength() const { return std::min(dot, text.size()); }
  std::size_t extensionLength() const {
    return dot == std::string_view::npos ? 0 : text.size() - dot - 1;
  }
  /// Shaped as an 8.3 name, whatever its length: at most one dot, not at
  /// its start.
  bool shapedAsShortName() const { return !text.empty() && text.front() != '.' && !secondDot; }
  bool tooLong() const {
    return nameLength() > kNameWidth || extensionLength() > kExtensionWidth;
  }
};

/// The component of `name` that begins at `start`, up to the next separator.
Component componentAt(std::string_view name, std::size_t start) {
  Component component;
  std::size_t end = start;
  for (; end < name.size(); ++end) {
    const std::uint8_t kind = kindOf(name[end]);
    if (kind == 0) continue;
    if (kind & kSeparator) break;
    if (kind & kWildcard) component.wildcard = true;
    if (kind & kDot) {
      if (component.dot == std::string_view::npos)
        component.dot = end - start;
      else
        component.secondDot = true;
    }
  }
  component.text = name.substr(start, end - start);
  return component;
}

/// The 8.3 form of a component as the part of it that it is: the component
/// without a trailing dot.
std::optional<std::string_view> shortFormIn(const Component& component) {
  // A longer part is never cut to fit: the cut name would be another file.
  if (!component.shapedAsShortName() || component.tooLong()) return std::nullopt;
  return component.extensionLength() == 0 ? component.text.substr(0, component.nameLength())
                                          : component.text;
}

/// CON, NUL.VOC, LPT1: and the like: a device DOS knows, with or without a
/// colon behind its name and whatever the extension.
bool isDosDevice(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  if (!base.empty() && base.back() == ':') base.remove_suffix(1);
  if (base.size() != 3 && base.size() != 4) return false;  // no device name is shorter or longer
  for (std::string_view device : kDosDevices)
    if (equalsIgnoringCase(base, device)) return true;
  return false;
}

/// "." and ".." resolved within the name, as DOS resolves them: a ".."
/// takes away the component before it (whether or not that exists); at the
/// start of a relative name it stays, to go up from the current directory;
/// at the root it is nothing. A name that ends in "." or ".." names a
/// directory and ends in "." (or in a ".." that stayed).
void foldDots(NameParts& parts, bool endsInDots) {
  std::vector<std::string_view> components;
  std::vector<std::string_view> typed;
  for (std::size_t i = 0; i < parts.components.size(); ++i) {
    const std::string_view form = parts.components[i];
    if (form == ".") continue;
    if (form == "..") {
      if (!components.empty() && components.back() != "..") {
        components.pop_back();
        typed.pop_back();
        continue;
      }
      if (parts.absolute) continue;
    }
    components.push_back(form);
    typed.push_back(parts.typed[i]);
  }
  if (endsInDots && (components.empty() || components.back() != "..")) {
    components.emplace_back(".");
    typed.emplace_back(".");
  }
  parts.components = std::move(components);
  parts.typed = std::move(typed);
}

/// A device named in front of the name (KYBD: and the like) or a drive
/// other than C:; a drive C: is taken off the name.
NameProblem takeDriveOff(std::string_view& name) {
  // Every one of these device names is four letters and a colon.
  if (name.size() >= 5 && name[4] == ':') {
    for (std::string_view device : kDeviceNames) {
      if (equalsIgnoringCase(name.substr(0, device.size()), device))
        return NameProblem::deviceName;
    }
  }
  if (name.size() >= 2 && name[1] == ':' && isLetter(name[0])) {
    if (upperCase(name[0]) != 'C') return NameProblem::unknownDrive;
    name.remove_prefix(2);
  }
  return NameProblem::none;
}

/// A last component that names a device DOS knows, or a character DOS
/// refuses anywhere in the name.
NameProblem characterProblemIn(std::string_view name) {
  // One look at every character: whether DOS refuses one, and where the
  // last component begins.
  bool refused = false;
  std::size_t lastStart = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::uint8_t kind = kindOf(name[i]);
    if (kind & kSeparator) lastStart = i + 1;
    refused |= (kind & kRefused) != 0;
  }
  if (isDosDevice(name.substr(lastStart))) return NameProblem::deviceName;
  return refused ? NameProblem::badName : NameProblem::none;
}

/// The components between separators, empty ones dropped, each in its 8.3
/// form, into `parts`, and the dots among them folded; badName, with the
/// components taken so far, at the first one DOS cannot hold.
NameProblem takeComponents(std::string_view name, LastComponent last, NameParts& parts) {
  const auto skipSeparators = [&](std::size_t at) {
    while (at < name.size() && isSeparator(name[at])) ++at;
    return at;
  };
  bool hasDots = false;
  std::string_view piece;
  for (std::size_t start = skipSeparators(0); start < name.size();) {
    const Component component = componentAt(name, start);
    piece = component.text;
    start = skipSeparators(start + piece.size());
    const bool isLast = start == name.size();
    if (isLast && last == LastComponent::fileName && component.wildcard)
      return NameProblem::badName;
    if (piece == "." || piece == "..") {
      hasDots = true;
      parts.components.push_back(piece);
    } else {
      std::optional<std::string_view> form = shortFormIn(component);
      // A host directory with a longer name than DOS allows is looked up
      // under its full name, never under a cut one, so host paths can be
      // named; the file's own name must be one DOS can hold.
      if (!form && !isLast && component.shapedAsShortName() && component.tooLong()) form = piece;
      if (!form) return NameProblem::badName;
      parts.components.push_back(*form);
    }
    parts.typed.push_back(piece);
  }
  if (hasDots) foldDots(parts, piece == "." || piece == "..");
  return NameProblem::none;
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperCase(c);
  return result;
}

std::optional<std::string> shortFormOf(std::string_view component) {
  const Component shape = componentAt(component, 0);
  if (shape.text.size() != component.size()) return std::nullopt;  // more than one component
  const std::optional<std::string_view> form = shortFormIn(shape);
  if (!form) return std::nullopt;
  return std::string(*form);
}

std::string_view lastComponentOf(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && !isSeparator(name[start - 1])) --start;
  return name.substr(start);
}

PatternParts splitPattern(std::string_view pattern) {
  PatternParts parts;
  parts.file = lastComponentOf(pattern);
  parts.folder = pattern.substr(0, pattern.size() - parts.file.size());
  std::size_t searched = parts.folder.size();
  if (searched == 0 && pattern.size() >= 2 && pattern[1] == ':') searched = 2;
  parts.searchedFolder = pattern.substr(0, searched);
  parts.searchedFile = pattern.substr(searched);
  return parts;
}

std::string_view withoutSurroundingBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

ParsedName parseDosName(std::string_view name, LastComponent last) {
  NameParts parts;
  takeNameApart(name, last, parts);
  ParsedName parsed;
  parsed.problem = parts.problem;
  parsed.absolute = parts.absolute;
  parsed.components.assign(parts.components.begin(), parts.components.end());
  parsed.typed.assign(parts.typed.begin(), parts.typed.end());
  return parsed;
}

void takeNameApart(std::string_view name, LastComponent last, NameParts& parts) {
  parts.problem = NameProblem::none;
  parts.absolute = false;
  parts.components.clear();
  parts.typed.clear();
  name = withoutSurroundingBlanks(name);
  if (name.empty()) {
    parts.problem = NameProblem::empty;
    return;
  }
  parts.problem = takeDriveOff(name);
  if (parts.problem == NameProblem::none) parts.problem = characterProblemIn(name);
  if (parts.problem != NameProblem::none) return;
  parts.absolute = !name.empty() && isSeparator(name.front());
  parts.problem = takeComponents(name, last, parts);
}

bool isShortName(std::string_view hostName) {
  // A host file under a device's name is one that no DOS name can open.
  if (isDosDevice(hostName)) return false;
  const std::size_t dot = hostName.find('.');
  const std::string_view name = hostName.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (name.empty() || name.size() > kNameWidth) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionWidth))
    return false;
  for (char c : name)
    if (!isShortNameCharacter(c)) return false;
  for (char c : extension)
    if (!isShortNameCharacter(c)) return false;
  return true;
}

}  // namespace pelatone::dos

namespace pelatone::dos {

bool isRefusedNameCharacter(char c) { return (kindOf(c) & kRefused) != 0; }

}  // namespace pelatone::dos
