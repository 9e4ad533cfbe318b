#include "dos/files/dos_path_text.h"

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

std::string dosPathOf(const std::vector<std::string>& parts) {
  std::string path = "C:\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '\\';
    path += parts[i];
  }
  return path;
}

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

DosPathText DosPathText::absolute(const std::vector<std::string>& parts) {
  DosPathText path;
  path.text_ = dosPathOf(parts);
  return path;
}

DosPathText DosPathText::relative(const HostCalls& host, std::size_t levelsUp,
                                  std::vector<std::string> parts) {
  DosPathText path;
  path.host_ = &host;
  path.levelsUp_ = levelsUp;
  path.parts_ = std::move(parts);
  return path;
}

const std::string& DosPathText::text() const {
  if (host_) {
    // An unknown working directory counts as the root.
    std::vector<std::string> full;
    for (const std::string& part : splitHostPath(host_->currentDirectory()))
      full.push_back(upperCase(part));
    full.resize(full.size() > levelsUp_ ? full.size() - levelsUp_ : 0);
    full.insert(full.end(), parts_.begin(), parts_.end());
    text_ = dosPathOf(full);
    host_ = nullptr;
  }
  return text_;
}

}  // namespace pelatone::dos
