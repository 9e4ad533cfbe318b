// A real pseudo-terminal for an in-process test: the program's devices use
// the slave side as a terminal, the test types and reads at the master side
// as a user and a screen would.
#pragma once

#include <termios.h>

#include <string>

namespace pelatone::testing {

class PseudoTerminal {
 public:
  /// A pair in the host's default mode. A pair that cannot be opened fails
  /// the test; opened() tells the caller to go no further.
  PseudoTerminal();
  /// A pair whose slave side starts in `mode` (raw, say, so that the bytes
  /// written arrive at the master side unchanged).
  explicit PseudoTerminal(const termios& mode);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool opened() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }

  /// Keys typed at the master side, all of them written.
  void type(const std::string& keys) const;
  /// What has reached the master side, read until 100 ms pass without more.
  std::string readWaiting() const;
  /// Everything that reaches the master side until the slave side is
  /// closed: for a thread that drains the terminal while a test writes.
  std::string readUntilClosed() const;

  /// Blocks until the slave side leaves line mode, as a user waits for the
  /// prompt before typing. Returns at once if the terminal is gone.
  void waitForRawMode() const;
  bool canonical() const;
  /// The slave side's mode is the one it had when opened.
  bool modeAsOpened() const;

  /// Closes the master side: the slave side's reads end, as on a hang-up.
  void hangUp();
  void closeSlave();

 private:
  void open(const termios* mode);

  int master_ = -1;
  int slave_ = -1;
  termios opened_{};
};

}  // namespace pelatone::testing
