/*
 * Finds the files of a folder that match a pattern but whose names are too long for 8.3, and
 * proposes short names for such files. longNamesMatching resolves the folder, lists it and filters
 * the entries. shortNameFor works only from the name and the taken names it is given and reserves
 * nothing, so a caller naming several files must add each result to `taken` before the next call.
 */
#include "dos/files/unseen_names.h"

#include <algorithm>

#include "dos/files/dos_names.h"
#include "dos/files/name_rules.h"

namespace pelatone::dos {
namespace {

// * any run of characters, ? any one, letters without regard to case. On a
// mismatch the last * takes one character more (linear in practice, never
// worse than the pattern's length times the name's).
bool matchesLongName(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  // `star` and `starName` hold the last * and the end of the run it covers, the place to resume
  // after a mismatch. For *B.WAV against ABB.WAV the run grows from nothing to A, then to AB, and
  // the rest then matches.
  std::size_t star = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || upperCase(pattern[p]) == upperCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The characters of a part that a short name may hold, upper case, at most
// `limit` of them.
std::string shortPart(std::string_view part, std::size_t limit) {
  std::string kept;
  for (const char c : part) {
    if (kept.size() == limit) break;
    if (isShortName(std::string(1, c))) kept += upperCase(c);
  }
  return kept;
}

bool isTaken(const std::string& name, const std::vector<std::string>& taken) {
  return std::any_of(taken.begin(), taken.end(),
                     [&](const std::string& t) { return equalsIgnoringCase(t, name); });
}

}  // namespace

UnseenNames longNamesMatching(const DosFiles& files, std::string_view pattern) {
  UnseenNames unseen;
  pattern = withoutSurroundingBlanks(pattern);
  const PatternParts parts = splitPattern(pattern);
  const std::string_view filePart = parts.searchedFile;
  const ResolvedName directory = files.resolve(std::string(parts.searchedFolder) + ".");
  if (filePart.empty() || directory.problem != NameProblem::none || !directory.directoryExists)
    return unseen;
  DosResult<std::vector<std::string>> listed = files.namesIn(directory);
  if (!listed.ok()) return unseen;
  // Filled before the filtering, so the folder and its full listing are there even when no name
  // matches.
  unseen.hostDirectory = directory.hostPath;
  unseen.listed = listed.value;
  for (const std::string& hostName : listed.value) {
    // Skipping a leading dot also leaves out the names hiddenNameFor makes.
    if (hostName.starts_with('.') || !isLongerThan83(hostName)) continue;
    if (!matchesLongName(filePart, hostName)) continue;
    const DosResult<EntryInfo> entry = files.entryIn(directory, hostName);
    if (entry.ok() && entry.value.isFile) unseen.names.push_back(hostName);
  }
  std::sort(unseen.names.begin(), unseen.names.end());
  return unseen;
}

std::string shortNameFor(std::string_view hostName, const std::vector<std::string>& taken) {
  // Without a dot, rfind gives npos and the first substr takes the whole name as the stem.
  const std::size_t dot = hostName.rfind('.');
  std::string stem = shortPart(hostName.substr(0, dot), kNameWidth);
  if (stem.empty()) stem = "SOUND";
  const std::string extension =
      dot == std::string_view::npos ? std::string()
                                    : shortPart(hostName.substr(dot + 1), kExtensionWidth);
  const auto named = [&](const std::string& base) {
    return extension.empty() ? base : base + "." + extension;
  };
  std::string name = named(stem);
  // recording.wave first becomes RECORDIN.WAV and, if that is taken, RECORD~1.WAV. isShortName
  // looks at the whole name here because shortPart judged only single characters.
  for (char n = '1'; n <= '9' && (isTaken(name, taken) || !isShortName(name)); ++n)
    name = named(stem.substr(0, kNameWidth - 2) + "~" + n);  // room for ~1 to ~9
  return name;
}

}  // namespace pelatone::dos
