// The DOS file system on the host: drive C: is the host file system, its
// current directory the process's working directory. Names follow the DOS
// rules (8.3, upper case, backslash or slash between directories) and are
// matched against host entries without regard to case.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_error.h"
#include "dos/files/dos_names.h"
#include "dos/files/dos_path_text.h"
#include "dos/files/file_copy.h"
#include "dos/files/listing_cache.h"
#include "dos/process/host_calls.h"

namespace pelatone::dos {

/// A DOS name resolved onto the host.
struct ResolvedName {
  NameProblem problem = NameProblem::none;
  /// The full DOS path in upper case.
  DosPathText dosPath;
  /// The host path: every existing component matched without regard to case;
  /// a last component that does not exist yet is its upper-case DOS name. A
  /// name relative to the current directory gives a host path relative to
  /// the process's working directory ("." for the directory itself).
  std::string hostPath;
  /// The host path of the directory that holds the file.
  std::string hostDirectory;
  /// False when a directory of the path does not exist on the host.
  bool directoryExists = false;
  /// True when the file itself exists (as a regular file or a link to one).
  bool fileExists = false;
  /// True when the name itself is an existing directory (or a link to one).
  bool isDirectory = false;
  /// True when the directory holds an entry under the name, even one that
  /// cannot be looked at (a dangling link).
  bool nameTaken = false;
  /// The directory could not be listed (the host's errno), and the name
  /// was not there in its exact spelling: it may be there in another, so
  /// no file is created under it. 0 when the lookup was whole.
  int unlistedErrno = 0;
  /// A directory on the way that could not be looked at (a stat that
  /// failed for another reason than its absence): the host's errno and the
  /// DOS path up to it. 0 and empty when none.
  int unlookedErrno = 0;
  std::string unlookedDirectory;
  /// For an existing file, its permission bits.
  mode_t mode = 0;
  /// For an existing file, the host file it is (from the lookup's stat):
  /// two names with the same device and inode are one file.
  dev_t device = 0;
  ino_t inode = 0;
};

enum class Access { readWrite, writeOnly, readOnly };

/// What a name is looked up for: a file expected to exist, or the name of
/// a file about to be created, which is usually free.
enum class NameUse { existingFile, newFile };

/// A file made to replace what stands under a name, until it takes the
/// name or is removed: a file without a name in the name's directory,
/// where the file system makes one, otherwise one under a hidden name
/// beside it that says whose it is (".pelatone-", the process id, a count,
/// the name). DosFiles keeps the one record of it; its maker holds this
/// token: which record, and which use of that record.
struct Replacement {
  std::size_t index = 0;
  unsigned generation = 0;  // 0: no replacement

  bool empty() const { return generation == 0; }
  bool operator==(const Replacement&) const = default;
};

/// An existing file moved out of the way, to a hidden name beside its own,
/// until it is put back or removed.
struct SetAside {
  std::string targetPath;  // host path of its own name
  std::string directory;   // host path of its directory
  std::string hiddenPath;  // host path of the hidden name it waits under

  bool empty() const { return targetPath.empty(); }
  bool operator==(const SetAside&) const = default;
};

/// What a host entry is, from a stat that follows links.
struct EntryInfo {
  bool isFile = false;  // a regular file
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::time_t modified = 0;
};

template <typename T>
struct DosResult {
  T value{};
  DosStatus error;
  /// The host's errno behind the error, where a host call failed.
  int hostErrno = 0;
  bool ok() const { return error == DosError::none; }
};

class DosFiles {
 public:
  explicit DosFiles(HostCalls& host) : host_(host) {}
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;
  /// Closes the handles still open.
  ~DosFiles();

  /// Completes, checks and resolves a DOS name (no host call changes anything).
  /// A new file's name, in a directory whose listing is kept, is looked for
  /// in the listing before any stat of the name itself.
  ResolvedName resolve(std::string_view name, NameUse use = NameUse::existingFile) const;

  /// The user's own spelling of a name about to be made, such as
  /// "out\\DRUM.voc" for OUT\\DRUM.VOC (the same name without regard to
  /// case). Until the next call, a lookup of exactly `dosName` that finds no
  /// entry under any spelling gives the host path with the spelling's last
  /// component, so that a file created there takes it: names are compared
  /// as before, an existing entry keeps its own spelling, and directories
  /// stand as the host has them. openAsSpelled of `dosName` then opens what
  /// that lookup gave. A spelling that is not dosName's spells nothing.
  void spellNewName(std::string_view dosName, std::string_view spelling);
  /// INT 21h 3Dh: opens an existing file; gives a handle.
  DosResult<int> open(const ResolvedName& name, Access access);
  /// Opens an existing regular file that every component of the DOS name
  /// names in exactly the spelling given (as resolve and open would find
  /// it, since the exact spelling wins), or the host path the latest lookup
  /// of a spelled name gave (spellNewName), with one host open and its stat.
  /// Gives nothing, and leaves nothing open or recorded, when that is not
  /// so: the caller then resolves the name and opens it the usual way.
  std::optional<int> openAsSpelled(std::string_view name, Access access);
  /// INT 21h 3Ch: creates (or truncates) the file with normal attributes.
  /// A symbolic link under the name is never followed: fileExists.
  DosResult<int> create(const ResolvedName& name);
  /// Creates the file that is to replace the name (dos_files_replacements.cc),
  /// opened read-write: for a new name an unnamed file in its directory
  /// where the file system has them, otherwise a hidden file beside it that
  /// takes the permission bits of the existing file. Fails as a creation
  /// under the name would: a symbolic link or a name taken by an entry that
  /// cannot be looked at is never replaced, and an existing file must be
  /// one that could be opened for writing. Closing its handle keeps an
  /// unnamed file for replace or discard.
  DosResult<int> createReplacement(const ResolvedName& name, Replacement& made);
  /// Gives the replacement, written and its handle closed, the name in one
  /// step, over whatever stands there; on failure the file is removed.
  /// Either way it is then empty, unless the removal failed too, or the
  /// failure came once the file had the name (unfinishedUnderName).
  DosStatus replace(Replacement& replacement);
  /// Removes the replacement; it is then empty, unless the removal failed.
  DosStatus discard(Replacement& replacement);
  /// The host path of the replacement's hidden name; empty when it has
  /// none (unnamed) or is no replacement.
  const std::string& hiddenPathOf(const Replacement& replacement) const;
  /// True once a replace failed after the file had the name: the name
  /// holds it, unfinished, and whatever stood there is gone.
  bool unfinishedUnderName(const Replacement& replacement) const;
  /// Moves an existing file under the name out of the way, to a hidden
  /// name beside it (dos_files_set_aside.cc): `aside` then holds the name
  /// (targetPath) and where the file waits (hiddenPath). discard removes
  /// it for good; putBack gives it its name again.
  DosStatus setAside(const ResolvedName& name, SetAside& aside);
  /// Moves a file set aside back under its name, over whatever stands
  /// there, in one step; `aside` is then empty.
  DosStatus putBack(SetAside& aside);
  /// Removes a file set aside for good; `aside` is then empty, unless the
  /// removal failed.
  DosStatus discard(SetAside& aside);
  /// A hidden file of a run that is gone, which clearing it could not
  /// remove: its host path and why.
  struct Unremoved {
    std::string path;
    DosFailure failure;
  };
  /// The leftovers that replacing a name could not remove since the last
  /// call (dos_files_leftovers.cc).
  std::vector<Unremoved> takeUnremovedLeftovers();
  /// INT 21h 3Eh.
  DosStatus close(int handle);
  /// INT 21h 41h: removes the file.
  DosStatus remove(const ResolvedName& name);
  /// INT 21h 42h, AL=0: position from the start of the file.
  DosStatus seek(int handle, std::uint32_t offset);
  /// INT 21h 3Fh: reads at the position; gives the number of bytes moved.
  DosResult<std::size_t> read(int handle, std::span<std::uint8_t> bytes);
  /// INT 21h 40h: writes at the position; gives the number of bytes moved.
  /// A write that stops short gives, beside the bytes it moved, the
  /// condition that stopped it: diskFull when the disk is full. Writing no
  /// bytes sets the file's length to the position.
  DosResult<std::size_t> write(int handle, std::span<const std::uint8_t> bytes);
  /// True when both names are existing files and the same host file (one
  /// reached through a link, or the same name twice).
  bool sameFile(const ResolvedName& a, const ResolvedName& b) const;
  /// True when the name itself is a symbolic link on the host, or cannot
  /// be looked at.
  bool isSymbolicLink(const ResolvedName& name) const;
  /// The host calls beneath, for the command interpreter's programs.
  HostCalls& host() const { return host_; }
  /// INT 21h 59h: the reason for the last failure.
  DosError extendedError() const { return lastError_; }
  /// The host's errno behind the last failure; 0 when it was no host
  /// call's (a name refused, a handle not open).
  int hostErrno() const { return lastHostErrno_; }
  /// The host's errno behind the last failure when it failed with this
  /// condition (a call's returned error), else 0.
  int hostErrnoBehind(DosError condition) const {
    return condition == lastError_ ? lastHostErrno_ : 0;
  }
  /// How many calls have failed so far: a caller tells by it whether the
  /// extended error is that of a call it made.
  unsigned failures() const { return failures_; }

  /// Copies a source opened just now, from its start, onto the target at
  /// its position; the source's size at its open says when the copy is
  /// complete. A failure (a full disk, a stop signal: stopRequested)
  /// leaves part of the data copied; its cause is the extended error.
  DosStatus copy(int sourceHandle, int targetHandle);
  /// The length an open file had when it was opened (taken from the
  /// open's own stat, so it asks the host nothing); 0 for no open file.
  std::uint64_t lengthAtOpen(int handle);

  // Directory entries, for the directory search and DIR
  // (dos_files_entries.cc).
  /// The host names in a resolved directory, "." and ".." left out, in the
  /// host's order; a failure gives the condition of reading a directory.
  DosResult<std::vector<std::string>> namesIn(const ResolvedName& directory) const;
  /// What the entry hostName of a resolved directory is; a stat that fails
  /// gives its condition (fileNotFound for an entry that has gone).
  DosResult<EntryInfo> entryIn(const ResolvedName& directory,
                               const std::string& hostName) const;
  /// What a resolved name itself is; nothing when it cannot be looked at.
  std::optional<EntryInfo> entryAt(const ResolvedName& name) const;
  /// True when the host has an entry under exactly this path, as a host
  /// program given the text would find it.
  bool hostEntryExists(const std::string& hostPath) const;

 private:
  static constexpr int kHostOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  struct OpenFile {
    /// The handle is in use; a closed handle's entry waits for the next.
    bool open = false;
    int fd = -1;
    std::uint64_t position = 0;
    std::uint64_t sizeAtOpen = 0;
    /// An unnamed replacement: its descriptor outlives the handle.
    bool unnamed = false;
  };
  /// A host entry that a name component matched, with its stat when one
  /// could be made.
  struct Match {
    std::string path;  // the host path it was looked at under
    bool statted = false;
    struct stat info {};
    std::string_view name() const;
  };
  /// The host entry of `directory` that the DOS component `wanted` names:
  /// compared without regard to case, an exact match first, otherwise the
  /// first in byte order. `directoryInfo` is the directory's stat when
  /// known; it is filled in when one had to be made. `use` says whether
  /// the kept listing is asked before the exact name is.
  std::optional<Match> matchEntry(const std::string& directory,
                                  std::optional<struct stat>& directoryInfo,
                                  std::string_view wanted, bool directoriesOnly,
                                  NameUse use = NameUse::existingFile) const;
  // The steps of matchEntry (dos_files_names.cc), each into its one match:
  // a look at one entry, whether a match will do, and the spellings tried
  // when the exact name was no match.
  void lookAt(std::optional<Match>& found, const std::string& directory,
              std::string_view entry) const;
  static bool suits(const Match& match, bool directoriesOnly);
  void takeUpperCaseGuess(std::optional<Match>& found, const std::string& directory,
                          std::string_view wanted, bool directoriesOnly) const;
  void takeOtherSpelling(std::optional<Match>& found, const std::string& directory,
                         const std::vector<std::string>& candidates, std::string_view wanted,
                         bool directoriesOnly) const;
  /// The names in `directory` that equal `wanted` without regard to case,
  /// from the kept listing checked against the directory's stat (made here
  /// when not known); nothing when the directory cannot be looked at.
  std::optional<std::vector<std::string>> spellingsIn(const std::string& directory,
                                                      std::optional<struct stat>& directoryInfo,
                                                      std::string_view wanted) const;
  // The steps of resolve (dos_files_names.cc): the walk down the name's
  // directories, then its last component.
  struct Walk;
  void enterDirectory(Walk& walk, std::string_view form, std::string_view typed) const;
  void resolveDirectoryItself(Walk& walk, ResolvedName& resolved) const;
  void resolveEntry(Walk& walk, std::string_view last, NameUse use,
                    std::string_view newSpelling, ResolvedName& resolved) const;
  DosResult<int> openHost(const ResolvedName& name, int flags, bool creating);
  /// A new handle for an open host file when it is a regular file (only
  /// those are files to DOS); otherwise the file is closed and nothing given.
  std::optional<int> adoptRegularFile(int fd);
  /// A new handle for a host file of the given length.
  int addHandle(int fd, std::uint64_t length);
  /// The condition of a failed host call that made or changed a name.
  DosStatus failCreation(int hostErrno, const std::string& directory);
  /// A creation under a name whose directory could not be listed fails
  /// with the listing's condition: the name may be taken in another
  /// spelling. Gives none when the lookup was whole.
  DosStatus refuseUnlisted(const ResolvedName& name);
  // The steps of createReplacement before its record: the checks on the
  // name, then the file opened, unnamed (`hiddenPath` left empty) or under
  // a hidden name.
  DosStatus refuseReplacing(const ResolvedName& name);
  DosResult<int> openReplacement(const ResolvedName& name, std::string& hiddenPath);
  /// Removes the hidden files beside targetPath, in its directory, that
  /// runs which are gone left while they replaced it.
  void clearLeftovers(const std::string& directory, const std::string& targetPath);
  bool processRuns(long pid) const;
  // The kept listing of a directory across a creation in it
  // (dos_files_listings.cc): the directory's stat just before, when a
  // listing is kept, and what the creation then tells the listing.
  std::optional<struct stat> directoryBeforeCreation(const ResolvedName& name) const;
  void noteCreation(const ResolvedName& name, const std::optional<struct stat>& before,
                    bool created);
  OpenFile* find(int handle);
  DosStatus fail(DosError condition, int hostErrno = 0);

  /// The stat of a directory made by the latest lookup of a name in it.
  struct DirectoryStat {
    std::string directory;
    struct stat info {};
  };

  HostCalls& host_;
  FileCopy copier_{host_};
  /// By handle, from the first after the standard devices.
  std::vector<OpenFile> files_;
  mutable ListingCache listings_;
  // The name resolve takes apart, kept so that its lists keep their room
  // (no lookup is made within another).
  mutable NameParts nameParts_;
  // Set by a lookup that had to stat the file's directory, cleared by the
  // next lookup and by every change made through these files: a creation
  // in that directory takes it for the directory as it was just before.
  mutable std::optional<DirectoryStat> lookedUp_;
  // The errno of the latest listing that a lookup could not read.
  mutable int unlistedErrno_ = 0;
  // The errno of the latest stat in a lookup that failed for another
  // reason than a missing name.
  mutable int unlookedErrno_ = 0;
  /// A replacement that has not taken its name: its hidden name or, when
  /// unnamed, its descriptor, and the directory's stat before the creation,
  /// when its listing is kept, so that the move tells the listing of the
  /// new name.
  struct Pending {
    std::string hiddenPath;
    int fd = -1;
    std::optional<struct stat> directoryBefore;
  };
  /// The one record of a replacement, from its creation until its maker
  /// is done with it (held): the host paths of the name it takes, of its
  /// directory and of its hidden name, and, while it has not taken the
  /// name (inUse), what is pending. An entry no maker holds waits, with its
  /// room, for the next replacement; its generation tells its uses apart.
  struct PendingEntry {
    bool held = false;
    unsigned generation = 0;
    bool inUse = false;
    std::string targetPath;
    std::string directory;
    std::string hiddenPath;
    bool unfinishedUnderName = false;
    Pending pending;
  };
  /// DIR shows a pending replacement under the name it takes.
  std::vector<PendingEntry> replacements_;
  const PendingEntry* pendingFor(const std::string& targetPath) const;
  /// The record a token names; nothing for an empty or stale token.
  const PendingEntry* recordOf(const Replacement& replacement) const;
  PendingEntry* recordOf(const Replacement& replacement);
  /// Keeps the record of a replacement just made in an entry no maker
  /// holds (a new one when there is none), and gives `made` its token.
  PendingEntry& keepRecord(const ResolvedName& name, Pending&& pending, Replacement& made);
  /// The maker is done with the record: the entry waits for the next one.
  void dropRecord(PendingEntry& record, Replacement& replacement);
  DosStatus failUnfinished(PendingEntry& record, Replacement& replacement,
                           const Pending& pending, int hostErrno);
  unsigned replacementsMade_ = 0;
  /// The name spellNewName spells: its DOS name without the blanks around
  /// it, the spelling's last component, and the host path its latest
  /// lookup gave.
  struct SpelledName {
    std::string dosName;
    std::string last;
    std::string hostPath;
  };
  mutable SpelledName spelled_;
  /// By directory, the hidden names found in it at its one reading.
  std::map<std::string, std::vector<std::string>> leftovers_;
  std::vector<Unremoved> unremovedLeftovers_;
  DosError lastError_ = DosError::none;
  int lastHostErrno_ = 0;
  unsigned failures_ = 0;
};

}  // namespace pelatone::dos
