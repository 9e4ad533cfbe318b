// The replies a keyboard reads in an in-process test: a pipe that holds
// them, its writing end closed behind them, so that a question too many
// meets the end of input.
#pragma once

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace pelatone::testing {

class ReplyPipe {
 public:
  /// The replies must fit the pipe's buffer (64 KiB on Linux).
  explicit ReplyPipe(const std::string& replies) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    readFd_ = ends[0];
    std::size_t done = 0;
    while (done < replies.size()) {
      const ssize_t n = ::write(ends[1], replies.data() + done, replies.size() - done);
      if (n <= 0) throw std::runtime_error("write to pipe failed");
      done += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  }
  ~ReplyPipe() { ::close(readFd_); }
  ReplyPipe(const ReplyPipe&) = delete;
  ReplyPipe& operator=(const ReplyPipe&) = delete;

  int readFd() const { return readFd_; }

 private:
  int readFd_ = -1;
};

}  // namespace pelatone::testing
