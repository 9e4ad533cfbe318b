#include "dos/search/directory_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "dos/files/dos_names.h"
#include "dos/files/host_error_map.h"
#include "dos/search/wildcard.h"

namespace pelatone::dos {
namespace {

void stampTime(FoundFile& file, std::time_t modified) {
  std::tm local{};
  if (!::localtime_r(&modified, &local) || local.tm_year < 80) {
    file.time = 0;
    file.date = (1 << 5) | 1;  // 1 January 1980
    return;
  }
  file.time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                         (local.tm_sec / 2));
  file.date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) |
                                         ((local.tm_mon + 1) << 5) | local.tm_mday);
}

/// A host name that matched, by its DOS name: the host name in upper case,
/// zero-padded, so that names are compared and moved in place.
struct Spelling {
  std::array<char, kDottedNameWidth> dosName{};
  std::uint32_t hostIndex = 0;  // the host name's place in the listing

  std::string_view dosNameText() const {
    return std::string_view(dosName.data(), std::find(dosName.begin(), dosName.end(), '\0') -
                                                dosName.begin());
  }
};

/// Byte order of the DOS names, as of their texts: bytes compare unsigned,
/// and the zeros behind a shorter name (no name holds one) put it first.
int compareDosNames(const Spelling& a, const Spelling& b) {
  return std::memcmp(a.dosName.data(), b.dosName.data(), kDottedNameWidth);
}

/// The spelling of a short host name, which has at most kDottedNameWidth bytes.
Spelling spellingOf(std::string_view hostName, std::uint32_t hostIndex) {
  if (hostName.size() > kDottedNameWidth) throw std::length_error("a short name longer than 8.3");
  Spelling spelling;
  std::transform(hostName.begin(), hostName.end(), spelling.dosName.begin(),
                 [](char c) { return upperCase(c); });
  spelling.hostIndex = hostIndex;
  return spelling;
}

/// The directory a search looks in; nothing, with `step` saying why, when
/// it cannot be searched.
std::optional<ResolvedName> searchedDirectory(const DosFiles& files,
                                              std::string_view directoryPart, SearchStep& step) {
  ResolvedName directory = files.resolve(std::string(directoryPart) + ".");
  // A directory on the way that could not be looked at fails the search,
  // named, as a directory that cannot be read does.
  if (directory.problem == NameProblem::none && directory.unlookedErrno != 0) {
    step.failure = dosErrorFor(directory.unlookedErrno, HostOperation::search);
    step.status = isCritical(step.failure) ? SearchStatus::diskFailed : SearchStatus::entryFailed;
    step.hostErrno = directory.unlookedErrno;
    step.failedOn = directory.unlookedDirectory;
    return std::nullopt;
  }
  if (directory.problem != NameProblem::none || !directory.directoryExists) {
    step.status = SearchStatus::pathNotFound;
    return std::nullopt;
  }
  return directory;
}

/// What names are matched against: a file part that is one name or
/// pattern, no directory reference; nothing for any other.
std::optional<Wildcard> wildcardOf(std::string_view filePart) {
  const ParsedName file = parseDosName(filePart, LastComponent::pattern);
  if (file.problem != NameProblem::none || filePart.starts_with(' ') || file.absolute ||
      file.components.size() != 1 ||
      file.components[0] == "." || file.components[0] == "..")
    return std::nullopt;
  return Wildcard(file.components[0]);
}

/// The host names in the directory; nothing, with `step` saying why, when
/// it cannot be read.
std::optional<std::vector<std::string>> namesListed(const DosFiles& files,
                                                    const ResolvedName& directory,
                                                    std::string_view directoryPart,
                                                    SearchStep& step) {
  DosResult<std::vector<std::string>> listed = files.namesIn(directory);
  if (listed.ok()) return std::move(listed.value);
  if (isCritical(listed.error)) {
    step.status = SearchStatus::diskFailed;
    step.failure = listed.error;
    step.hostErrno = listed.hostErrno;
    step.failedOn = directoryPart.empty() ? std::string(".") : std::string(directoryPart);
  } else {
    step.status = listed.error == DosError::accessDenied ? SearchStatus::noMoreFiles
                                                         : SearchStatus::pathNotFound;
  }
  return std::nullopt;
}

/// The short names that match, in order of DOS name, and spellings of one
/// DOS name in byte order, where the upper-case spelling, when there is
/// one, comes first. The one a later open would pick (the upper-case name,
/// else the first) is the first of them that is a regular file. Each name's
/// DOS form is made once, not in every comparison of the sort.
std::vector<Spelling> sortedSpellings(const std::vector<std::string>& names,
                                      const Wildcard& wanted) {
  std::vector<Spelling> spellings;
  spellings.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (isShortName(names[i]) && wanted.matches(names[i]))
      spellings.push_back(spellingOf(names[i], static_cast<std::uint32_t>(i)));
  }
  std::sort(spellings.begin(), spellings.end(), [&names](const Spelling& a, const Spelling& b) {
    if (const int order = compareDosNames(a, b); order != 0) return order < 0;
    return names[a.hostIndex] < names[b.hostIndex];
  });
  return spellings;
}

/// The directory searched, as looked up and as typed, and its host names.
struct Listing {
  const ResolvedName& directory;
  std::string_view directoryPart;
  const std::vector<std::string>& names;
};

/// A file's modification time in DOS form, kept for the next file.
struct StampedTime {
  std::time_t modified;
  std::uint16_t time;
  std::uint16_t date;
};

/// The matches, one for each DOS name: its first spelling that is a
/// regular file, with its size and time. False, with `step` saying why,
/// when an entry cannot be looked at.
bool takeMatches(const DosFiles& files, const Listing& listing,
                 const std::vector<Spelling>& spellings, std::vector<FoundFile>& matches,
                 SearchStep& step) {
  matches.reserve(spellings.size());
  const Spelling* taken = nullptr;  // the DOS name whose spelling was taken last
  std::optional<StampedTime> lastStamp;
  for (const Spelling& spelling : spellings) {
    if (taken && compareDosNames(*taken, spelling) == 0) continue;
    const std::string& hostName = listing.names[spelling.hostIndex];
    const DosResult<EntryInfo> entry = files.entryIn(listing.directory, hostName);
    // A name that has gone since the listing is no match; any other entry
    // that cannot be looked at fails the search, which must not pass over
    // a file it was asked for.
    if (entry.error == DosError::fileNotFound) continue;
    if (!entry.ok()) {
      step.status = SearchStatus::entryFailed;
      step.failure = entry.error;
      step.hostErrno = entry.hostErrno;
      step.failedOn = std::string(listing.directoryPart) + hostName;
      return false;
    }
    if (!entry.value.isFile) continue;
    FoundFile found{std::string(spelling.dosNameText()), hostName, 0, 0, 0};
    found.size = entry.value.size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                               : static_cast<std::uint32_t>(entry.value.size);
    // Files made together mostly share their time: it is converted once.
    if (!lastStamp || lastStamp->modified != entry.value.modified) {
      stampTime(found, entry.value.modified);
      lastStamp = StampedTime{entry.value.modified, found.time, found.date};
    }
    found.time = lastStamp->time;
    found.date = lastStamp->date;
    matches.push_back(std::move(found));
    taken = &spelling;
  }
  matches.shrink_to_fit();
  return true;
}

}  // namespace

SearchStep DirectorySearch::findFirst(std::string_view pattern) {
  SearchStep step;
  // The blanks around the pattern are not part of it; one inside it is a
  // character no name holds.
  const PatternParts parts = splitPattern(withoutSurroundingBlanks(pattern));
  const std::optional<ResolvedName> directory =
      searchedDirectory(files_, parts.searchedFolder, step);
  if (!directory) return step;
  const std::optional<Wildcard> wanted = wildcardOf(parts.searchedFile);
  if (!wanted) {
    step.status = SearchStatus::fileNotFound;
    return step;
  }
  std::optional<std::vector<std::string>> names =
      namesListed(files_, *directory, parts.searchedFolder, step);
  if (!names) return step;
  const std::vector<Spelling> spellings = sortedSpellings(*names, *wanted);

  Search search{nextId_++, {}};
  if (nextId_ == 0) nextId_ = 1;
  const Listing listing{*directory, parts.searchedFolder, *names};
  if (!takeMatches(files_, listing, spellings, search.matches, step)) return step;
  if (searches_.size() == kKeptSearches) searches_.pop_front();
  searches_.push_back(std::move(search));
  return stepAt(searches_.back(), 0);
}

SearchStep DirectorySearch::findNext(std::uint32_t searchId, std::uint32_t index) {
  for (Search& search : searches_) {
    if (search.id != searchId) continue;
    SearchStep step = stepAt(search, index);
    // A search that has run out holds nothing more worth its memory, which
    // a search over a large folder would keep to the end of the run.
    if (step.status != SearchStatus::found) std::vector<FoundFile>().swap(search.matches);
    return step;
  }
  return SearchStep{};
}

SearchStep DirectorySearch::stepAt(const Search& search, std::uint32_t index) const {
  SearchStep step;
  step.searchId = search.id;
  step.nextIndex = index;
  if (index >= search.matches.size()) return step;
  step.status = SearchStatus::found;
  step.file = search.matches[index];
  step.nextIndex = index + 1;
  return step;
}

}  // namespace pelatone::dos
