// Every file of a test's folder, in its subfolders too, with its bytes: to
// show that a run changed nothing, or exactly what it was meant to.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

/// Paths relative to the folder; a directory is held with a "/" behind its
/// name and no bytes.
using FolderSnapshot = std::map<std::string, Bytes>;

inline FolderSnapshot snapshotOf(const TempDir& dir) {
  namespace fs = std::filesystem;
  FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (entry.is_directory()) {
      files[name + "/"] = {};
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      files[name] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

}  // namespace pelatone::testing
