#include "dos/search/directory_search.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "dos/files/dos_names.h"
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

}  // namespace

SearchStep DirectorySearch::findFirst(std::string_view pattern) {
  SearchStep step;
  // The blanks around the pattern are not part of it; one inside it is a
  // character no name holds.
  pattern = withoutSurroundingBlanks(pattern);
  // Split into the directory part (drive included) and the file part.
  std::size_t split = directoryPartOf(pattern).size();
  if (split == 0 && pattern.size() >= 2 && pattern[1] == ':') split = 2;
  const std::string_view directoryPart = pattern.substr(0, split);
  const std::string_view filePart = pattern.substr(split);

  const ResolvedName directory = files_.resolve(std::string(directoryPart) + ".");
  if (directory.problem != NameProblem::none || !directory.directoryExists) {
    step.status = SearchStatus::pathNotFound;
    return step;
  }
  const ParsedName file = parseDosName(filePart, LastComponent::pattern);
  if (file.problem != NameProblem::none || filePart.starts_with(' ') || file.absolute ||
      file.components.size() != 1 ||
      file.components[0] == "." || file.components[0] == "..") {
    step.status = SearchStatus::fileNotFound;
    return step;
  }
  const std::string& wanted = file.components[0];

  DosResult<std::vector<std::string>> listed = files_.namesIn(directory);
  if (!listed.ok()) {
    if (isCritical(listed.error)) {
      step.status = SearchStatus::diskFailed;
      step.failure = listed.error;
    } else {
      step.status = listed.error == DosError::accessDenied ? SearchStatus::noMoreFiles
                                                           : SearchStatus::pathNotFound;
    }
    return step;
  }
  std::vector<std::string>& names = listed.value;
  // In order of DOS name, and spellings of one DOS name in byte order, where
  // the upper-case spelling, when there is one, comes first. The one a later
  // open would pick (the upper-case name, else the first) is the first of
  // them that is a regular file.
  std::erase_if(names, [&](const std::string& hostName) {
    return !isShortName(hostName) || !matchesWildcard(wanted, hostName);
  });
  // Each name's DOS form is made once, not in every comparison of the sort.
  struct Spelling {
    std::string dosName;
    std::string hostName;
  };
  std::vector<Spelling> spellings;
  spellings.reserve(names.size());
  for (std::string& hostName : names) spellings.push_back({upperCase(hostName), std::move(hostName)});
  std::sort(spellings.begin(), spellings.end(), [](const Spelling& a, const Spelling& b) {
    if (const int order = a.dosName.compare(b.dosName); order != 0) return order < 0;
    return a.hostName < b.hostName;
  });

  Search search{nextId_++, {}};
  if (nextId_ == 0) nextId_ = 1;
  const std::string* taken = nullptr;  // the DOS name whose spelling was taken last
  struct StampedTime {
    std::time_t modified;
    std::uint16_t time;
    std::uint16_t date;
  };
  std::optional<StampedTime> lastStamp;
  for (Spelling& spelling : spellings) {
    if (taken && *taken == spelling.dosName) continue;
    const DosResult<EntryInfo> entry = files_.entryIn(directory, spelling.hostName);
    // A name that has gone since the listing is no match; any other entry
    // that cannot be looked at fails the search, which must not pass over
    // a file it was asked for.
    if (entry.error == DosError::fileNotFound) continue;
    if (!entry.ok()) {
      step.status = SearchStatus::entryFailed;
      step.failure = entry.error;
      return step;
    }
    if (!entry.value.isFile) continue;
    FoundFile found{spelling.dosName, 0, 0, 0};
    found.size = entry.value.size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                               : static_cast<std::uint32_t>(entry.value.size);
    // Files made together mostly share their time: it is converted once.
    if (!lastStamp || lastStamp->modified != entry.value.modified) {
      stampTime(found, entry.value.modified);
      lastStamp = StampedTime{entry.value.modified, found.time, found.date};
    }
    found.time = lastStamp->time;
    found.date = lastStamp->date;
    search.matches.push_back(std::move(found));
    taken = &spelling.dosName;
  }
  search.matches.shrink_to_fit();
  if (searches_.size() == kKeptSearches) searches_.pop_front();
  searches_.push_back(std::move(search));
  return stepAt(searches_.back(), 0);
}

SearchStep DirectorySearch::findNext(std::uint32_t searchId, std::uint32_t index) const {
  for (const Search& search : searches_)
    if (search.id == searchId) return stepAt(search, index);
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
