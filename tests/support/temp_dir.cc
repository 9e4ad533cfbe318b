/*
 * Gives a test its own directory on disk and, where wanted, makes a directory the process's
 * current one for a scope. Both guards undo their work in destructors that ignore errors, so a
 * failed cleanup does not throw.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <algorithm>

namespace pelatone::testing {

TempDir::TempDir() {
  // Seven characters, so that the directory also has a valid DOS name.
  std::string pattern = (std::filesystem::temp_directory_path() / "pXXXXXX").string();
  // mkdtemp replaces the X's in place, so the path is taken from pattern afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::write(const std::string& name, const std::string& text) const {
  write(name, bytesOf(text));
}

std::vector<std::uint8_t> TempDir::read(const std::string& name) const {
  // A file that cannot be opened reads as empty, the same as one without bytes.
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    result.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting makes the lists comparable.
  std::sort(result.begin(), result.end());
  return result;
}

// The old directory is noted before the change. The setting holds for the whole process, its other
// threads included.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace pelatone::testing
