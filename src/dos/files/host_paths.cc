/*
 * Composes and splits host paths as plain text, without asking the host whether they exist.
 */
#include "dos/files/host_paths.h"

namespace pelatone::dos {

std::string joinHostPath(bool relative, const std::vector<std::string>& parts,
                         std::size_t count) {
  if (count == 0) return relative ? "." : "/";
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 || !relative) path += '/';
    path += parts[i];
  }
  return path;
}

std::string childPath(std::string_view directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  if (directory != "/") path += directory;
  path += '/';
  path += name;
  return path;
}

std::string_view lastHostComponent(std::string_view path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace pelatone::dos
