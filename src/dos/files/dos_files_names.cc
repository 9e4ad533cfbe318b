// Name resolution: a DOS name looked up on the host, component by
// component, without regard to case.
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "dos/files/dos_files.h"
#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::optional<DosFiles::Match> DosFiles::matchEntry(const std::string& directory,
                                                  std::optional<struct stat>& directoryInfo,
                                                  const std::string& wanted,
                                                  bool directoriesOnly) const {
  const auto fits = [&](const Match& match) {
    return !directoriesOnly || (match.statted && S_ISDIR(match.info.st_mode));
  };
  const auto statted = [&](const std::string& entry) {
    Match match{entry, false, {}};
    match.statted = host_.stat(childPath(directory, entry).c_str(), &match.info) == 0;
    return match;
  };
  // The exact name, when it is there, wins over every other spelling: one
  // stat instead of looking through the directory.
  Match exact = statted(wanted);
  if (exact.statted && fits(exact)) return exact;

  std::optional<std::vector<std::string>> candidates;
  if (!directoryInfo) {
    struct stat info {};
    if (host_.stat(directory.c_str(), &info) == 0) directoryInfo = info;
  }
  if (directoryInfo) candidates = listings_.namesLike(host_, directory, *directoryInfo, wanted);
  if (!candidates) {
    // A directory that cannot be listed is asked for the upper-case name.
    const std::string guess = upperCase(wanted);
    if (guess == wanted) return std::nullopt;
    Match guessed = statted(guess);
    if (guessed.statted && fits(guessed)) return guessed;
    return std::nullopt;
  }
  // Without regard to case: the exact name first (even one that cannot be
  // looked at, as a dangling link), otherwise the first in byte order.
  const bool exactListed =
      std::find(candidates->begin(), candidates->end(), wanted) != candidates->end();
  if (exactListed && !directoriesOnly) return exact;
  for (const std::string& name : *candidates) {
    if (name == wanted) continue;
    Match match = statted(name);
    if (fits(match)) return match;
  }
  return std::nullopt;
}

ResolvedName DosFiles::resolve(std::string_view name) const {
  lookedUp_.reset();
  const ParsedName parsed = parseDosName(name);
  ResolvedName resolved;
  resolved.problem = parsed.problem;
  if (parsed.problem != NameProblem::none) return resolved;

  // A relative name is looked up from the working directory itself, so its
  // path never has to be asked for; "..", beyond the parts named, goes up
  // from there (at the root the host stays at the root, as DOS does).
  const bool relative = !parsed.absolute;
  std::vector<std::string> hostParts;
  std::vector<std::string> dosParts;
  std::size_t levelsUp = 0;
  bool missing = false;
  // The stat of the directory reached so far, when one was made on the way.
  std::optional<struct stat> directoryInfo;
  const auto stepUp = [&] {
    if (!hostParts.empty() && hostParts.back() != "..") {
      hostParts.pop_back();
    } else if (relative) {
      hostParts.push_back("..");
    }
    if (!dosParts.empty()) {
      dosParts.pop_back();
    } else if (relative) {
      ++levelsUp;
    }
    directoryInfo.reset();
  };
  // A directory removed while it was the working directory holds nothing,
  // not even the path to a file that could be made in it.
  const auto removed = [&] { return directoryInfo && directoryInfo->st_nlink == 0; };

  const std::size_t count = parsed.components.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::string& form = parsed.components[i];
    if (form == ".") continue;
    if (form == "..") {
      stepUp();
      continue;
    }
    std::optional<Match> entry;
    std::string dosName = upperCase(form);
    if (!missing) {
      const std::string directory = joinHostPath(relative, hostParts, hostParts.size());
      entry = matchEntry(directory, directoryInfo, form, true);
      // A directory typed with a trailing dot, which its 8.3 form drops, is
      // still found under the name as typed.
      const std::string& typed = parsed.typed[i];
      if (!entry && typed != form) {
        entry = matchEntry(directory, directoryInfo, typed, true);
        if (entry) dosName = upperCase(typed);
      }
      missing = !entry;
    }
    hostParts.push_back(entry ? entry->name : dosName);
    dosParts.push_back(dosName);
    directoryInfo.reset();
    if (entry) directoryInfo = entry->info;
  }

  const std::string last = count == 0 ? "." : parsed.components.back();
  if (last == "." || last == "..") {
    if (last == "..") stepUp();
    resolved.hostPath = joinHostPath(relative, hostParts, hostParts.size());
    if (hostParts.empty() ? relative : hostParts.back() == "..")
      resolved.hostDirectory = childPath(resolved.hostPath, "..");
    else
      resolved.hostDirectory =
          joinHostPath(relative, hostParts, hostParts.empty() ? 0 : hostParts.size() - 1);
    if (!missing && !directoryInfo) {
      struct stat info {};
      if (host_.stat(resolved.hostPath.c_str(), &info) == 0) directoryInfo = info;
    }
    missing = missing || removed();
    resolved.isDirectory = !missing && directoryInfo && S_ISDIR(directoryInfo->st_mode);
  } else {
    resolved.hostDirectory = joinHostPath(relative, hostParts, hostParts.size());
    std::optional<Match> entry;
    if (!missing) entry = matchEntry(resolved.hostDirectory, directoryInfo, last, false);
    missing = missing || removed();
    resolved.hostPath =
        childPath(resolved.hostDirectory, entry ? entry->name : upperCase(last));
    resolved.fileExists = entry && entry->statted && S_ISREG(entry->info.st_mode);
    resolved.isDirectory = entry && entry->statted && S_ISDIR(entry->info.st_mode);
    resolved.nameTaken = entry.has_value();
    if (resolved.fileExists) {
      resolved.device = entry->info.st_dev;
      resolved.inode = entry->info.st_ino;
      resolved.mode = entry->info.st_mode & 07777;
    }
    dosParts.push_back(upperCase(last));
    if (!missing && directoryInfo) lookedUp_ = DirectoryStat{resolved.hostDirectory, *directoryInfo};
  }
  resolved.directoryExists = !missing;
  resolved.dosPath = relative ? DosPathText::relative(host_, levelsUp, std::move(dosParts))
                              : DosPathText::absolute(dosParts);
  return resolved;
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
