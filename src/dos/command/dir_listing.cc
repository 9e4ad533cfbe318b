/*
 * Turns a DOS name into the text lines of a directory listing. directoryListing resolves the name,
 * then collects either the sorted entries of a directory or the one named file. Both cases share
 * the same formatting: a heading, a line per entry and a footer with the count and the bytes. A
 * name that does not resolve, a missing target and a directory with nothing to list all give no
 * listing.
 */
#include "dos/command/dir_listing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

struct Entry {
  std::string name;  // upper case, 8.3
  bool directory = false;
  std::uint64_t size = 0;
  std::time_t changed = 0;
};

std::optional<Entry> entryOf(const std::optional<EntryInfo>& info, std::string name) {
  // What is neither a file nor a directory is treated like a missing entry, so it never reaches
  // the listing.
  if (!info || (!info->isFile && !info->isDirectory)) return std::nullopt;
  return Entry{std::move(name), info->isDirectory, info->size, info->modified};
}

// NAME     EXT       1234 12-31-99   9:05p
// The size has no thousands separators, so that it can be typed back as a
// number.
std::string entryLine(const Entry& entry) {
  // Without a dot, substr(0, npos) takes the whole name as the base and the extension stays empty.
  const std::size_t dot = entry.name.find('.');
  const std::string base = entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  std::tm local{};
  localtime_r(&entry.changed, &local);
  // Hours 0 and 12 both show as 12: 0:05 gives 12:05a, 12:05 gives 12:05p and 21:05 gives 9:05p.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char line[96];
  if (entry.directory) {
    // <DIR> fills the same ten columns as a size, which keeps the dates aligned.
    std::snprintf(line, sizeof line, "%-8s %-3s %-10s %02d-%02d-%02d  %2d:%02d%c",
                  base.c_str(), extension.c_str(), "<DIR>", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour12, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  } else {
    std::snprintf(line, sizeof line, "%-8s %-3s %10llu %02d-%02d-%02d  %2d:%02d%c",
                  base.c_str(), extension.c_str(),
                  static_cast<unsigned long long>(entry.size), local.tm_mon + 1,
                  local.tm_mday, local.tm_year % 100, hour12, local.tm_min,
                  local.tm_hour < 12 ? 'a' : 'p');
  }
  return line;
}

std::string footerLine(std::size_t count, std::uint64_t bytes) {
  char line[64];
  std::snprintf(line, sizeof line, "%9zu file(s) %14llu bytes", count,
                static_cast<unsigned long long>(bytes));
  return line;
}

// C:\SOUNDS\BELL.WAV -> C:\SOUNDS; C:\BELL.WAV -> C:\ .
std::string parentOf(const std::string& dosPath) {
  const std::size_t slash = dosPath.rfind('\\');
  if (slash == std::string::npos) return dosPath;
  // A slash at index 2 follows the drive and colon. It is kept, because C: alone means the drive's
  // current directory, not its root.
  if (slash <= 2) return dosPath.substr(0, slash + 1);
  return dosPath.substr(0, slash);
}

std::vector<Entry> entriesOf(const DosFiles& files, const ResolvedName& directory) {
  std::vector<Entry> entries;
  const DosResult<std::vector<std::string>> names = files.namesIn(directory);
  // A directory that cannot be read gives an empty list, which directoryListing turns into no
  // listing.
  if (!names.ok()) return entries;
  for (const std::string& name : names.value) {
    if (!isShortName(name)) continue;  // DOS cannot see it
    const DosResult<EntryInfo> info = files.entryIn(directory, name);
    if (!info.ok()) continue;  // gone since the listing, or not to be looked at
    if (auto entry = entryOf(info.value, upperCase(name))) entries.push_back(std::move(*entry));
  }
  // The names are already in upper case here, so the case used on the host does not affect the
  // order.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace

std::optional<std::vector<std::string>> directoryListing(DosFiles& files,
                                                         std::string_view name) {
  const ResolvedName resolved = files.resolve(name.empty() ? std::string_view(".") : name);
  if (resolved.problem != NameProblem::none || !resolved.directoryExists) return std::nullopt;

  std::optional<Entry> named = entryOf(files.entryAt(resolved), std::string(lastComponentOf(resolved.dosPath.text())));
  if (!named) return std::nullopt;

  std::string directory;
  std::vector<Entry> entries;
  if (named->directory) {
    directory = resolved.dosPath;
    entries = entriesOf(files, resolved);
  } else {
    directory = parentOf(resolved.dosPath);
    entries.push_back(std::move(*named));
  }
  if (entries.empty()) return std::nullopt;

  std::vector<std::string> lines = {"", " Volume in drive C has no label",
                                    " Directory of " + directory, ""};
  std::uint64_t bytes = 0;
  for (const Entry& entry : entries) {
    lines.push_back(entryLine(entry));
    // Directories count in the footer's number but add nothing to its bytes.
    if (!entry.directory) bytes += entry.size;
  }
  lines.push_back(footerLine(entries.size(), bytes));
  return lines;
}

}  // namespace pelatone::dos
