#include "dos/devices/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "dos/process/stop_signals.h"

namespace pelatone::dos {

struct Keyboard::Saved {
  termios original{};
  bool haveOriginal = false;
  std::deque<std::uint8_t> pushedBack;  // bytes read ahead and not yet used
};

Keyboard::Keyboard(const HostCalls& host, int inputFd, bool terminal)
    : host_(host), fd_(inputFd), terminal_(terminal), saved_(std::make_unique<Saved>()) {}

Keyboard::~Keyboard() { leaveRawMode(); }

void Keyboard::enterRawMode() {
  if (!terminal_ || raw_) return;
  if (::tcgetattr(fd_, &saved_->original) != 0) return;
  saved_->haveOriginal = true;
  termios raw = saved_->original;
  // Keys one by one, unechoed; Ctrl+C arrives as a character instead of a
  // signal, Enter as CR. Output processing stays as the user has it.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &raw) == 0) raw_ = true;
}

void Keyboard::leaveRawMode() {
  if (!raw_) return;
  if (saved_->haveOriginal) ::tcsetattr(fd_, TCSANOW, &saved_->original);
  raw_ = false;
}

void Keyboard::discardTypeAhead() {
  saved_->pushedBack.clear();
  if (terminal_) ::tcflush(fd_, TCIFLUSH);
}

std::optional<std::uint8_t> Keyboard::readByte(int waitMilliseconds) {
  if (!saved_->pushedBack.empty()) {
    const std::uint8_t b = saved_->pushedBack.front();
    saved_->pushedBack.pop_front();
    return b;
  }
  // Once failed, the input gives nothing more: a read after an error could
  // give the rest of a line whose start was lost.
  if (readError_ != 0) return std::nullopt;
  // The wait ends when a byte comes, when the wait is over, or when a stop
  // signal arrives (its descriptor becomes readable; none before signals
  // are caught, which poll passes over).
  pollfd p[2] = {{fd_, POLLIN, 0}, {stopSignalDescriptor(), POLLIN, 0}};
  for (;;) {
    const int ready = host_.poll(p, 2, waitMilliseconds);
    if (pendingStopSignal() != 0) return std::nullopt;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    break;  // a byte, the end of input or an error: read tells them apart
  }
  std::uint8_t b = 0;
  const ssize_t n = host_.read(fd_, &b, 1);
  if (n == 1) return b;
  // A terminal that went away (EIO) ends the input as its end does.
  if (n < 0 && !(terminal_ && errno == EIO)) readError_ = errno;
  return std::nullopt;
}

Key Keyboard::readKey() {
  const std::optional<std::uint8_t> first = readByte();
  if (!first) return Key{KeyCode::endOfInput};
  std::string bytes(1, static_cast<char>(*first));
  // The rest of an escape sequence, while it comes in time.
  std::optional<DecodedKey> decoded = decodeKey(bytes, false);
  while (!decoded) {
    const std::optional<std::uint8_t> next = readByte(escapeWaitMilliseconds);
    if (next) bytes.push_back(static_cast<char>(*next));
    decoded = decodeKey(bytes, !next);
  }
  // Bytes read beyond the key are the start of the next one.
  saved_->pushedBack.insert(saved_->pushedBack.begin(), bytes.begin() + decoded->length,
                            bytes.end());
  return decoded->key;
}

std::optional<LineRead> Keyboard::readLine(std::size_t limit) {
  LineRead line;
  bool any = false;
  bool carriageReturnHeld = false;  // a CR is kept only when no LF follows
  auto add = [&](std::uint8_t c) {
    if (line.text.size() < limit) {
      line.text.push_back(static_cast<char>(c));
    } else {
      ++line.refused;
    }
  };
  for (;;) {
    const std::optional<std::uint8_t> b = readByte();
    if (!b && readError_ != 0) return std::nullopt;
    if (!b) break;
    any = true;
    if (*b == '\n') return line;
    if (carriageReturnHeld) add('\r');
    carriageReturnHeld = *b == '\r';
    if (!carriageReturnHeld) add(*b);
  }
  if (!any) return std::nullopt;
  if (carriageReturnHeld) add('\r');
  return line;
}

void Keyboard::waitForKey() {
  if (!terminal_) return;
  const bool wasRaw = raw_;
  enterRawMode();
  discardTypeAhead();
  if (readByte()) {
    // The rest of the key's escape sequence, if any, belongs to this key.
    while (readByte(escapeWaitMilliseconds / 2)) {
    }
  }
  if (!wasRaw) leaveRawMode();
}

}  // namespace pelatone::dos
