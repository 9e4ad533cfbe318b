// What a folder holds, entry by entry, without following links: a file by
// its size and a hash of its bytes, a link by where it points, a directory
// as such. Two states compare equal when nothing in the folder changed.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelatone::testing {

using FolderState = std::map<std::string, std::string>;

/// The file's size and a hash of its bytes, read in pieces of 1 MiB so that
/// a file of a gigabyte takes a moment.
inline std::string fileHash(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(std::size_t{1} << 20);
  std::size_t hash = 0;
  std::size_t size = 0;
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    const std::string_view bytes(piece.data(), static_cast<std::size_t>(in.gcount()));
    hash = hash * 1099511628211u ^ std::hash<std::string_view>{}(bytes);
    size += bytes.size();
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

/// Every path below the folder, relative to it; a directory (or a link to
/// one) ends in "/".
inline std::set<std::string> folderPaths(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    paths.insert(entry.is_directory() ? name + "/" : name);
  }
  return paths;
}

}  // namespace pelatone::testing
