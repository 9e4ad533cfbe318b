/*
 * Builds the DOS path text of a resolved name. A path from the root is complete at once; a
 * relative one keeps the host pointer, level count and parts until text() first joins them with
 * the working directory. That read clears the pointer, so later reads return the stored string.
 */
#include "dos/files/dos_path_text.h"

#include <vector>

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

std::vector<std::string> splitHostPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

DosPathText DosPathText::absolute(std::string_view parts) {
  DosPathText path;
  path.text_ += parts;
  return path;
}

DosPathText DosPathText::relative(const HostCalls& host, std::size_t levelsUp, std::string parts) {
  DosPathText path;
  path.host_ = &host;
  path.levelsUp_ = levelsUp;
  path.parts_ = std::move(parts);
  return path;
}

const std::string& DosPathText::text() const {
  if (host_) {
    // An unknown working directory counts as the root.
    std::vector<std::string> directory = splitHostPath(host_->currentDirectory());
    // Going up more levels than the directory has ends at the root.
    directory.resize(directory.size() > levelsUp_ ? directory.size() - levelsUp_ : 0);
    std::string path = "C:\\";
    for (const std::string& part : directory) {
      path += upperCase(part);
      path += '\\';
    }
    // With no parts the last backslash goes: /home/me one level up gives C:\HOME, while the root
    // stays C:\.
    if (parts_.empty() && !directory.empty()) path.pop_back();
    path += parts_;
    text_ = std::move(path);
    host_ = nullptr;
  }
  return text_;
}

}  // namespace pelatone::dos
