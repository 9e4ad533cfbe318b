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
  /// `screenIsTerminal`: standard output is a terminal (of any type), whose
  /// screen already tells how a run ended.
  ErrorOutput(int fd, bool showsPrompts, bool screenIsTerminal)
      : fd_(fd), showsPrompts_(showsPrompts), screenIsTerminal_(screenIsTerminal) {}

  bool screenIsTerminal() const { return screenIsTerminal_; }

  /// The prompt, when prompts are shown here; the terminal's own echo of
  /// the reply follows it.
  void showPrompt(std::string_view prompt);
  /// The reply to the prompt shown last was read: its line was ended by the
  /// terminal's echo of Enter.
  void promptAnswered() { promptOpen_ = false; }
  /// The text and LF, on a line of its own: behind a prompt that got no
  /// reply the line is ended first.
  void writeLine(std::string_view text);

 private:
  /// Writes all of the bytes; a failure is dropped, since there is no place
  /// left to tell of it.
  void write(std::string_view bytes);

  int fd_;
  bool showsPrompts_;
  bool screenIsTerminal_;
  bool promptOpen_ = false;
};

}  // namespace pelatone::dos
