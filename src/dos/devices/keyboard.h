// The keyboard: standard input. On a terminal, keys are read one by one in
// raw mode (the terminal's own mode is given back on every way out); from a
// pipe or file, whole lines are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dos/devices/key_decoder.h"
#include "dos/process/host_calls.h"

namespace pelatone::dos {

/// A line read from a pipe, a file or a terminal in its own mode, cut to a
/// number of characters.
struct LineRead {
  std::string text;
  std::size_t refused = 0;  // characters beyond the cut
};

class Keyboard {
 public:
  /// How long a lone ESC waits for the rest of an escape sequence.
  static constexpr int escapeWaitMilliseconds = 100;

  /// Reads through the host's read call.
  Keyboard(const HostCalls& host, int inputFd, bool terminal);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();  // gives the terminal its mode back

  bool isTerminal() const { return terminal_; }
  bool isRaw() const { return raw_; }

  /// Terminal: the next key, in raw mode while a reply is being typed. The
  /// bytes of an escape sequence are waited for escapeWaitMilliseconds
  /// each, and decoded by decodeKey. End of input (or a terminal that went
  /// away, or a stop signal) gives endOfInput.
  Key readKey();
  /// Pipe, file, or a terminal in its own mode: the next line up to LF (a
  /// CR before it dropped), keeping at most `limit` characters and counting
  /// the others; nothing at the end of input or at a stop signal. A last
  /// line without LF counts as a line.
  /// A read error ends the line as the end of input does, and no part of
  /// it is given: a reply cut short is no reply (readError says why).
  std::optional<LineRead> readLine(std::size_t limit);
  /// Raw mode on for typing a reply; off again by leaveRawMode or the
  /// destructor. Nothing happens when the input is not a terminal.
  void enterRawMode();
  void leaveRawMode();
  /// Empties the keyboard buffer (keys typed ahead).
  void discardTypeAhead();
  /// Waits for any key (terminal only); keys typed before are discarded.
  void waitForKey();
  /// The errno of the first read from the input that failed; 0 when none
  /// did. The input ends there, as at its end.
  int readError() const { return readError_; }

 private:
  /// One byte, or nothing at the end of input. With a wait, nothing also
  /// when no byte arrives within that many milliseconds.
  std::optional<std::uint8_t> readByte(int waitMilliseconds = -1);

  const HostCalls& host_;
  int fd_;
  bool terminal_;
  int readError_ = 0;
  bool raw_ = false;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

/// Raw mode for a scope: entered unless it is already on, and then left
/// again on every way out of the scope.
class RawMode {
 public:
  explicit RawMode(Keyboard& keyboard) : keyboard_(keyboard), entered_(!keyboard.isRaw()) {
    if (entered_) keyboard_.enterRawMode();
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() {
    if (entered_) keyboard_.leaveRawMode();
  }

 private:
  Keyboard& keyboard_;
  bool entered_;
};

}  // namespace pelatone::dos
