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

std::string childPath(const std::string& directory, const std::string& name) {
  if (directory == "/") return "/" + name;
  if (directory == ".") return name;
  return directory + "/" + name;
}

std::string lastHostComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace pelatone::dos
