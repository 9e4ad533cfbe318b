#include "run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace pelatone::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDirectoryName = "sub";
constexpr std::string_view kLinkName = "link.voc";
// Links to the input under names longer than 8.3, which the search does not
// see and the hint of a failed search names.
constexpr std::string_view kLongNames[] = {"guitar_take1.wav", "voice memo 1.wav",
                                           "in.wave"};

// An output that exists, for runs that replace one, and beside it what a
// killed run replacing it would have left: a hidden copy of a process id
// above any that runs (pid_max is at most 2^22), which such a run removes.
constexpr std::string_view kOldOutput = "old.voc";
constexpr std::string_view kOldOutputBytes = "an old output\n";
constexpr std::string_view kLeftover = ".pelatone-4194304-1-old.voc";

// The kept link's own name (which outlives the directory entry) when
// `name` is one; empty otherwise.
std::string_view keptLink(std::string_view name) {
  if (name == kLinkName) return kLinkName;
  for (const std::string_view longName : kLongNames)
    if (name == longName) return longName;
  return {};
}
constexpr fs::perms kInputPermissions = fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read;

fs::path removedAtExit;

void removeAtExit() {
  std::error_code ignored;
  fs::remove_all(removedAtExit, ignored);
}

// The folder in which the run folder is made: a memory file system where
// the host has one.
fs::path baseFolder() {
  const fs::path memory = "/dev/shm";
  if (::access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  return fs::temp_directory_path();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        static_cast<mode_t>(kInputPermissions));
  // The permissions checked by leave(), whatever the process's mask.
  if (fd < 0 || ::fchmod(fd, static_cast<mode_t>(kInputPermissions)) != 0) std::abort();
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) std::abort();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) std::abort();
}

// The input file as make() left it, its bytes aside, which enter() writes
// afresh: a regular file with the permissions it was made with.
bool isInputFile(const struct stat& info) {
  return S_ISREG(info.st_mode) &&
         (info.st_mode & 07777) == static_cast<mode_t>(kInputPermissions);
}

// Whether the entry `name` of the folder open as `folder` is the link to the
// input file that make() left there.
bool isInputLink(int folder, const char* name) {
  char target[RunFolder::inputName.size() + 1];
  const ssize_t length = ::readlinkat(folder, name, target, sizeof target);
  return length == static_cast<ssize_t>(RunFolder::inputName.size()) &&
         std::string_view(target, RunFolder::inputName.size()) == RunFolder::inputName;
}

// Calls `visit` with each component of a path, "." and empty ones left out.
template <typename Visit>
void forEachComponent(std::string_view path, Visit visit) {
  while (!path.empty()) {
    const std::size_t slash = std::min(path.find('/'), path.size());
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") visit(part);
    path.remove_prefix(std::min(slash + 1, path.size()));
  }
}

void changeDirectory(const fs::path& path) {
  if (::chdir(path.c_str()) != 0) std::abort();
}

int refused() {
  errno = EACCES;
  return -1;
}

}  // namespace

void RunFolder::make() {
  std::string pattern = (baseFolder() / "pfXXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  // The fence compares letters: the folder's own path has no links in it.
  root_ = fs::canonical(pattern);
  run_ = root_ / "run";
  runParts_.clear();
  forEachComponent(run_.native(), [&](std::string_view part) { runParts_.emplace_back(part); });
  inputPath_ = run_ / inputName;
  start_ = fs::current_path();
  removedAtExit = root_;
  std::atexit(removeAtExit);
  fs::create_directory(run_);
  fs::create_directory(run_ / kDirectoryName);
  fs::create_symlink(inputName, run_ / kLinkName);
  for (const std::string_view longName : kLongNames) fs::create_symlink(inputName, run_ / longName);
  writeFile(run_ / kOldOutput, kOldOutputBytes);
  writeFile(run_ / kLeftover, kOldOutputBytes);
}

void RunFolder::enter(std::string_view bytes) {
  writeFile(inputPath_, bytes);
  changeDirectory(run_);
}

// The folder is read with the host's own calls rather than through
// std::filesystem, whose paths each cost an allocation: this runs after
// every input.
void RunFolder::leave() {
  changeDirectory(start_);
  DIR* const folder = ::opendir(run_.c_str());
  if (!folder) std::abort();
  const int fd = ::dirfd(folder);
  std::vector<std::string_view> linksKept;
  // Each entry is removed after readdir() has given it, which leaves the
  // entries still to come as they are.
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) std::abort();
    if (name == inputName && isInputFile(info)) continue;
    if (const std::string_view link = keptLink(name);
        !link.empty() && S_ISLNK(info.st_mode) && isInputLink(fd, entry->d_name)) {
      linksKept.push_back(link);
      continue;
    }
    // The directory goes too, and is made again below: that it is empty
    // shows only in whether it can be removed as it is.
    if (!S_ISDIR(info.st_mode)) {
      if (::unlinkat(fd, entry->d_name, 0) != 0) std::abort();
    } else if (::unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0) {
      fs::remove_all(run_ / name);
    }
  }
  if (::mkdirat(fd, kDirectoryName.data(), 0777) != 0) std::abort();
  // The links the run removed or changed are made again.
  const auto kept = [&](std::string_view link) {
    return std::find(linksKept.begin(), linksKept.end(), link) != linksKept.end();
  };
  if (!kept(kLinkName) && ::symlinkat(inputName.data(), fd, kLinkName.data()) != 0) std::abort();
  for (const std::string_view longName : kLongNames)
    if (!kept(longName) && ::symlinkat(inputName.data(), fd, longName.data()) != 0) std::abort();
  // The old output and the leftover are written afresh, whatever the run
  // did to them.
  writeFile(run_ / kOldOutput, kOldOutputBytes);
  writeFile(run_ / kLeftover, kOldOutputBytes);
  ::closedir(folder);
}

void RunFolder::copyInto(const fs::path& directory) const {
  fs::create_directories(directory);
  for (const fs::directory_entry& entry : fs::directory_iterator(run_)) {
    const fs::path copy = directory / entry.path().filename();
    fs::remove_all(copy);
    if (entry.is_symlink())
      fs::copy_symlink(entry.path(), copy);
    else
      fs::copy(entry.path(), copy, fs::copy_options::recursive);
  }
}

// The path folded by the letters as lexically_normal() folds it, without
// making one: the fence sees every path call of every run.
bool RunFolder::holds(const char* path) const {
  if (!path) return false;
  thread_local std::vector<std::string_view> parts;
  parts.clear();
  const auto fold = [](std::string_view part) {
    if (part != "..") {
      parts.push_back(part);
    } else if (!parts.empty()) {
      parts.pop_back();
    }
  };
  const std::string_view name = path;
  if (name.empty() || name.front() != '/') forEachComponent(run_.native(), fold);
  forEachComponent(name, fold);
  return parts.size() >= runParts_.size() &&
         std::equal(runParts_.begin(), runParts_.end(), parts.begin());
}

void RunFolder::confine(dos::HostCalls& host) const {
  host.open = [this, real = host.open](const char* path, int flags, mode_t mode) {
    return holds(path) ? real(path, flags, mode) : refused();
  };
  host.stat = [this, real = host.stat](const char* path, struct stat* info) {
    return holds(path) ? real(path, info) : refused();
  };
  host.lstat = [this, real = host.lstat](const char* path, struct stat* info) {
    return holds(path) ? real(path, info) : refused();
  };
  host.unlink = [this, real = host.unlink](const char* path) {
    return holds(path) ? real(path) : refused();
  };
  host.readDirectory = [this, real = host.readDirectory](const char* path,
                                                         std::vector<std::string>& names) {
    return holds(path) ? real(path, names) : refused();
  };
}

}  // namespace pelatone::fuzz
