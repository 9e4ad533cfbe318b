#include "run_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pelatone::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path removedAtExit;

void removeAtExit() {
  std::error_code ignored;
  fs::remove_all(removedAtExit, ignored);
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    std::abort();
  if (std::fclose(out) != 0) std::abort();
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
  std::string pattern = (fs::temp_directory_path() / "pfXXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  // The fence compares letters: the folder's own path has no links in it.
  root_ = fs::canonical(pattern);
  run_ = root_ / "run";
  start_ = fs::current_path();
  removedAtExit = root_;
  std::atexit(removeAtExit);
}

void RunFolder::enter(std::string_view bytes) {
  fs::create_directory(run_);
  writeFile(run_ / inputName, bytes);
  fs::create_directory(run_ / "sub");
  fs::create_symlink(inputName, run_ / "link.voc");
  changeDirectory(run_);
}

void RunFolder::leave() {
  changeDirectory(start_);
  fs::remove_all(run_);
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

bool RunFolder::holds(const char* path) const {
  if (!path) return false;
  const fs::path normal = (run_ / path).lexically_normal();
  auto here = normal.begin();
  for (const auto& part : run_) {
    if (here == normal.end() || *here != part) return false;
    ++here;
  }
  return true;
}

void RunFolder::confine(dos::HostCalls& host) const {
  host.open = [this, real = host.open](const char* path, int flags, mode_t mode) {
    return holds(path) ? real(path, flags, mode) : refused();
  };
  host.stat = [this, real = host.stat](const char* path, struct stat* info) {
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
