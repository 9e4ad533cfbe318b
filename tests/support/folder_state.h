// What a folder holds, entry by entry, without following links: a file by
// its size and a hash of its bytes, a link by where it points, a directory
// as such. Two states compare equal when nothing in the folder changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace pelatone::testing {

using FolderState = std::map<std::string, std::string>;

/// FNV-1a over the file's bytes, with the size in front.
inline std::string fileHash(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t size = 0;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it, ++size) {
    hash ^= static_cast<unsigned char>(*it);
    hash *= 1099511628211ull;
  }
  return "file " + std::to_string(size) + " " + std::to_string(hash);
}

inline FolderState folderState(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  FolderState state;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink())
      state[name] = "link " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      state[name] = "directory";
    else
      state[name] = fileHash(entry.path());
  }
  return state;
}

}  // namespace pelatone::testing
