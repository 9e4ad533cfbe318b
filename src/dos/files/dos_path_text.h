// The full DOS path of a resolved name, worked out from the host's working
// directory only when it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/process/host_calls.h"

namespace pelatone::dos {

/// The full DOS path of a resolved name in upper case, for example
/// C:\SOUNDS\BELL.WAV. For a name relative to the current directory it is
/// worked out when first read, since it needs the directory's path from the
/// host and most uses of a name never read it.
class DosPathText {
 public:
  DosPathText() = default;
  /// The DOS path of the root followed by `parts`, components joined by
  /// backslashes.
  static DosPathText absolute(std::string_view parts);
  /// The DOS path of the current directory, `levelsUp` levels up, followed
  /// by `parts`, components joined by backslashes.
  static DosPathText relative(const HostCalls& host, std::size_t levelsUp, std::string parts);

  const std::string& text() const;
  operator const std::string&() const { return text(); }
  friend bool operator==(const DosPathText& path, std::string_view other) {
    return path.text() == other;
  }

 private:
  mutable std::string text_ = "C:\\";
  // Set while the current directory's part is still to be put in front.
  mutable const HostCalls* host_ = nullptr;
  std::size_t levelsUp_ = 0;
  std::string parts_;
};

}  // namespace pelatone::dos
