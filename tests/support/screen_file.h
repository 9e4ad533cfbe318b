// The screen of an in-process test: an unnamed temporary file that the
// video writes into, read back as the bytes a pipe would have received.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace pelatone::testing {

class ScreenFile {
 public:
  ScreenFile() : file_(std::tmpfile()) {
    if (!file_) throw std::runtime_error("tmpfile failed");
  }
  ~ScreenFile() { std::fclose(file_); }
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;

  int fd() const { return fileno(file_); }

  /// Everything that has reached the file (a video flushes first).
  std::string contents() const {
    std::string text;
    char chunk[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd(), chunk, sizeof chunk, at);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
      at += n;
    }
    return text;
  }

  /// Empties the file, so that what follows is read alone.
  void clear() {
    if (::ftruncate(fd(), 0) != 0 || ::lseek(fd(), 0, SEEK_SET) != 0)
      throw std::runtime_error("truncating the screen file failed");
  }

 private:
  std::FILE* file_;
};

}  // namespace pelatone::testing
