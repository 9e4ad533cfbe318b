// The keyboard: standard input. On a terminal, keys are read one by one in
// raw mode (the terminal's own mode is given back on every way out); from a
// pipe or file, whole lines are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelatone::dos {

enum class KeyCode {
  character,  // an ordinary character, in Key::character
  enter,
  backspace,
  del,
  left,
  right,
  home,
  end,
  ctrlEnd,
  escape,
  insert,
  tab,
  ctrlC,
  endOfInput,
  other,      // a key with no meaning for a reply line
};

struct Key {
  KeyCode code = KeyCode::other;
  std::uint8_t character = 0;
};

class Keyboard {
 public:
  Keyboard(int inputFd, bool terminal);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();  // gives the terminal its mode back

  bool isTerminal() const { return terminal_; }

  /// Terminal: the next key, in raw mode while a reply is being typed.
  Key readKey();
  /// Pipe or file: the next line up to LF (a CR before it dropped), or
  /// nothing at the end of input.
  std::optional<std::string> readLine();
  /// Raw mode on for typing a reply; off again by leaveRawMode or the
  /// destructor.
  void enterRawMode();
  void leaveRawMode();
  /// Empties the keyboard buffer (keys typed ahead).
  void discardTypeAhead();
  /// Waits for any key (terminal only).
  void waitForKey();

 private:
  int fd_;
  bool terminal_;
  bool raw_ = false;
  struct Saved;
  Saved* saved_ = nullptr;
};

}  // namespace pelatone::dos
