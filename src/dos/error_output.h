// Standard error (handle 2): the lines meant for the person or the script
// behind the program rather than for the screen, and, when someone types at
// a terminal whose screen output goes elsewhere, the prompts they answer.
#pragma once

#include <string_view>

namespace pelatone::dos {

class ErrorOutput {
 public:
  /// `showsPrompts`: standard input is a terminal and standard output is
  /// not, so the person typing sees no prompt on the screen.
  ErrorOutput(int fd, bool showsPrompts) : fd_(fd), showsPrompts_(showsPrompts) {}

  bool showsPrompts() const { return showsPrompts_; }
  /// Writes all of the bytes at once; a failure is dropped, since there is
  /// no place left to tell of it.
  void write(std::string_view bytes);

 private:
  int fd_;
  bool showsPrompts_;
};

}  // namespace pelatone::dos
