// Name resolution: a DOS name looked up on the host, component by
// component, without regard to case.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "dos/files/dos_files.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::optional<std::vector<std::string>> DosFiles::spellingsIn(
    const std::string& directory, std::optional<struct stat>& directoryInfo,
    std::string_view wanted) const {
  if (!directoryInfo) {
    struct stat info {};
    if (host_.stat(directory.c_str(), &info) == 0) directoryInfo = info;
    else unlistedErrno_ = errno;
  }
  if (!directoryInfo) return std::nullopt;
  std::optional<std::vector<std::string>> names =
      listings_.namesLike(host_, directory, *directoryInfo, wanted);
  if (!names) unlistedErrno_ = errno;
  return names;
}

std::string_view DosFiles::Match::name() const { return lastHostComponent(path); }

namespace {

bool isListed(const std::vector<std::string>& candidates, std::string_view wanted) {
  return std::find(candidates.begin(), candidates.end(), wanted) != candidates.end();
}

}  // namespace

bool DosFiles::suits(const Match& match, bool directoriesOnly) {
  return !directoriesOnly || (match.statted && S_ISDIR(match.info.st_mode));
}

void DosFiles::lookAt(std::optional<Match>& found, const std::string& directory,
                      std::string_view entry) const {
  found.emplace();
  found->path = childPath(directory, entry);
  found->statted = host_.stat(found->path.c_str(), &found->info) == 0;
  if (!found->statted && errno != ENOENT && errno != ENOTDIR) unlookedErrno_ = errno;
}

std::optional<DosFiles::Match> DosFiles::matchEntry(const std::string& directory,
                                                  std::optional<struct stat>& directoryInfo,
                                                  std::string_view wanted,
                                                  bool directoriesOnly, NameUse use) const {
  // Every way out gives this one match (or none), which is then built in
  // the caller's place.
  std::optional<Match> found;
  // A new file's name is usually free: where the directory's listing is
  // kept, the directory's stat, which checks the listing anyway, says so
  // without a stat of the name. Should another process make the name after
  // all, the creation that follows finds it taken.
  const bool listingFirst = use == NameUse::newFile && listings_.holds(directory);
  std::optional<std::vector<std::string>> candidates;
  if (listingFirst) candidates = spellingsIn(directory, directoryInfo, wanted);
  // Otherwise the exact name, when it is there, wins over every other
  // spelling: one stat instead of looking through the directory.
  if (!candidates || isListed(*candidates, wanted)) {
    lookAt(found, directory, wanted);
    if (found->statted && suits(*found, directoriesOnly)) return found;
  }
  if (!listingFirst) candidates = spellingsIn(directory, directoryInfo, wanted);
  if (!candidates) {
    takeUpperCaseGuess(found, directory, wanted, directoriesOnly);
    return found;
  }
  // Without regard to case: the exact name first (even one that cannot be
  // looked at, as a dangling link), otherwise the first in byte order. A
  // listing read after the exact name's stat missed it holds the name when
  // another process made it in between: it is looked at once more, so that
  // a file just made is not taken for one that cannot be looked at.
  if (isListed(*candidates, wanted) && !directoriesOnly) {
    // Listed, so the exact name was looked at above: found is its match.
    if (!found->statted && !listingFirst) lookAt(found, directory, wanted);
    return found;
  }
  takeOtherSpelling(found, directory, *candidates, wanted, directoriesOnly);
  return found;
}

void DosFiles::takeUpperCaseGuess(std::optional<Match>& found, const std::string& directory,
                                  std::string_view wanted, bool directoriesOnly) const {
  // A directory that cannot be listed is asked for the upper-case name.
  const std::string guess = upperCase(wanted);
  if (guess != wanted) {
    lookAt(found, directory, guess);
    if (found->statted && suits(*found, directoriesOnly)) return;
  }
  found.reset();
}

void DosFiles::takeOtherSpelling(std::optional<Match>& found, const std::string& directory,
                                 const std::vector<std::string>& candidates,
                                 std::string_view wanted, bool directoriesOnly) const {
  for (const std::string& name : candidates) {
    if (name == wanted) continue;
    lookAt(found, directory, name);
    if (suits(*found, directoriesOnly)) return;
  }
  found.reset();
}

/// The directories of a name walked on the host, as far as they go.
struct DosFiles::Walk {
  bool relative = true;
  /// The host path of the directory reached, empty for the starting one:
  /// each directory in its host spelling, or its DOS name once one is
  /// missing, and ".." for each step up that a relative name begins with,
  /// joined by "/" (with one in front for an absolute name).
  std::string hostParts;
  /// The length of hostParts before its last directory.
  std::size_t parentLength = 0;
  /// The last of hostParts is a step up.
  bool lastGoesUp = false;
  /// Each directory's DOS name (upper case), the steps up left out, and
  /// then the last component's, joined by backslashes.
  std::string dosParts;
  std::size_t levelsUp = 0;
  /// A directory on the way does not exist.
  bool missing = false;
  /// The stat of the directory reached, when one was made on the way.
  std::optional<struct stat> directoryInfo;
  /// A directory on the way that could not be looked at: the host's errno
  /// and the DOS path up to it.
  int failedErrno = 0;
  std::string failedOn;

  std::string hostPath() const { return hostPathOf(hostParts.size()); }
  /// The host path of the directory that holds the one reached.
  std::string parentPath() const { return hostPathOf(parentLength); }
  void addHostPart(std::string_view part) {
    parentLength = hostParts.size();
    if (!hostParts.empty() || !relative) hostParts += '/';
    hostParts += part;
    lastGoesUp = false;
  }
  /// Appends a component's DOS name, which is its form in upper case;
  /// gives that name as it stands in dosParts.
  std::string_view addDosPart(std::string_view form) {
    if (!dosParts.empty()) dosParts += '\\';
    const std::size_t start = dosParts.size();
    dosParts += form;
    for (std::size_t i = start; i < dosParts.size(); ++i) dosParts[i] = upperCase(dosParts[i]);
    return std::string_view(dosParts).substr(start);
  }
  /// A relative name's step up from the working directory, whose path is
  /// never asked for: the parser leaves a ".." only at the start of a
  /// relative name (it takes away the component before it, or at the root
  /// is nothing), so no directory has been entered yet.
  void goUp() {
    addHostPart("..");
    lastGoesUp = true;
    ++levelsUp;
  }
  /// A directory removed while it was the working directory holds nothing,
  /// not even the path to a file that could be made in it.
  bool removed() const { return directoryInfo && directoryInfo->st_nlink == 0; }

 private:
  std::string hostPathOf(std::size_t length) const {
    if (length == 0) return relative ? "." : "/";
    return hostParts.substr(0, length);
  }
};

void DosFiles::spellNewName(std::string_view dosName, std::string_view spelling) {
  spelled_ = SpelledName{};
  dosName = withoutSurroundingBlanks(dosName);
  spelling = withoutSurroundingBlanks(spelling);
  if (spelling.empty() || !equalsIgnoringCase(dosName, spelling)) return;
  const ParsedName parsed = parseDosName(spelling);
  if (parsed.problem != NameProblem::none || parsed.components.empty()) return;
  const std::string& last = parsed.components.back();
  if (last == "." || last == "..") return;
  spelled_.dosName = dosName;
  spelled_.last = last;
}

ResolvedName DosFiles::resolve(std::string_view name, NameUse use) const {
  lookedUp_.reset();
  const bool spelled =
      !spelled_.dosName.empty() && withoutSurroundingBlanks(name) == spelled_.dosName;
  NameParts& parsed = nameParts_;
  takeNameApart(name, LastComponent::fileName, parsed);
  ResolvedName resolved;
  resolved.problem = parsed.problem;
  if (parsed.problem != NameProblem::none) return resolved;

  // The parser has folded "." and "..": a relative name may begin with
  // steps up, and a name of a directory itself ends in "." or in such a
  // step. Every other component but the last is a directory to go into.
  Walk walk;
  walk.relative = !parsed.absolute;
  const std::size_t count = parsed.components.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (parsed.components[i] == "..")
      walk.goUp();
    else
      enterDirectory(walk, parsed.components[i], parsed.typed[i]);
  }
  const std::string_view last = count == 0 ? "." : parsed.components.back();
  if (last == "..") walk.goUp();
  if (last == "." || last == "..")
    resolveDirectoryItself(walk, resolved);
  else
    resolveEntry(walk, last, use, spelled ? std::string_view(spelled_.last) : std::string_view(),
                 resolved);
  resolved.directoryExists = !walk.missing;
  resolved.unlookedErrno = walk.failedErrno;
  resolved.unlookedDirectory = std::move(walk.failedOn);
  resolved.dosPath = walk.relative
                         ? DosPathText::relative(host_, walk.levelsUp, std::move(walk.dosParts))
                         : DosPathText::absolute(walk.dosParts);
  if (spelled) spelled_.hostPath = resolved.hostPath;
  return resolved;
}

void DosFiles::enterDirectory(Walk& walk, std::string_view form,
                              std::string_view typed) const {
  const std::string directory = walk.missing ? std::string() : walk.hostPath();
  unlookedErrno_ = 0;
  std::optional<Match> entry =
      walk.missing ? std::nullopt : matchEntry(directory, walk.directoryInfo, form, true);
  std::string_view dosForm = form;
  // A directory typed with a trailing dot, which its 8.3 form drops, is
  // still found under the name as typed.
  if (!walk.missing && !entry && typed != form) {
    entry = matchEntry(directory, walk.directoryInfo, typed, true);
    if (entry) dosForm = typed;
  }
  // A directory on the way that could not be looked at is no missing one:
  // the failure is kept with its name.
  const bool unlooked = !walk.missing && !entry && unlookedErrno_ != 0 && walk.failedErrno == 0;
  walk.missing = walk.missing || !entry;
  const std::string_view dosName = walk.addDosPart(dosForm);
  if (unlooked) {
    walk.failedErrno = unlookedErrno_;
    walk.failedOn = walk.dosParts;
  }
  walk.addHostPart(entry ? entry->name() : dosName);
  walk.directoryInfo.reset();
  if (entry) walk.directoryInfo = entry->info;
}

// The directory walked to, or the one its steps up reach, named itself.
void DosFiles::resolveDirectoryItself(Walk& walk, ResolvedName& resolved) const {
  resolved.hostPath = walk.hostPath();
  // Its own directory: one up, which from the working directory or a step
  // up is one more step up.
  const bool fromHere = walk.hostParts.empty() ? walk.relative : walk.lastGoesUp;
  resolved.hostDirectory = fromHere ? childPath(resolved.hostPath, "..") : walk.parentPath();
  if (!walk.missing && !walk.directoryInfo) {
    struct stat info {};
    if (host_.stat(resolved.hostPath.c_str(), &info) == 0) walk.directoryInfo = info;
  }
  walk.missing = walk.missing || walk.removed();
  resolved.isDirectory =
      !walk.missing && walk.directoryInfo && S_ISDIR(walk.directoryInfo->st_mode);
}

// The last component: an entry of the directory walked to, found without
// regard to case; a name not there takes its upper-case DOS name or the new
// spelling, when one is given (a component equal to `last` but for case).
void DosFiles::resolveEntry(Walk& walk, std::string_view last, NameUse use,
                            std::string_view newSpelling, ResolvedName& resolved) const {
  resolved.hostDirectory = walk.hostPath();
  unlistedErrno_ = 0;
  std::optional<Match> entry =
      walk.missing ? std::nullopt
                   : matchEntry(resolved.hostDirectory, walk.directoryInfo, last, false, use);
  if (!entry) resolved.unlistedErrno = unlistedErrno_;
  walk.missing = walk.missing || walk.removed();
  const std::string_view dosName = walk.addDosPart(last);
  const bool spelled = !newSpelling.empty() && equalsIgnoringCase(newSpelling, last);
  resolved.hostPath = entry ? std::move(entry->path)
                            : childPath(resolved.hostDirectory, spelled ? newSpelling : dosName);
  resolved.fileExists = entry && entry->statted && S_ISREG(entry->info.st_mode);
  resolved.isDirectory = entry && entry->statted && S_ISDIR(entry->info.st_mode);
  resolved.nameTaken = entry.has_value();
  if (resolved.fileExists) {
    resolved.device = entry->info.st_dev;
    resolved.inode = entry->info.st_ino;
    resolved.mode = entry->info.st_mode & 07777;
  }
  if (!walk.missing && walk.directoryInfo)
    lookedUp_ = DirectoryStat{resolved.hostDirectory, *walk.directoryInfo};
}

bool DosFiles::sameFile(const ResolvedName& a, const ResolvedName& b) const {
  // The lookups' own stats say which host file each name is.
  return a.fileExists && b.fileExists && a.device == b.device && a.inode == b.inode;
}

bool DosFiles::isSymbolicLink(const ResolvedName& name) const {
  struct stat info {};
  // A name that cannot be looked at counts as one: it is then refused.
  return host_.lstat(name.hostPath.c_str(), &info) != 0 || S_ISLNK(info.st_mode);
}

}  // namespace pelatone::dos
