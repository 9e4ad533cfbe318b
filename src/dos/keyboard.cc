#include "dos/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <limits>

#include "dos/stop_signals.h"

namespace pelatone::dos {

struct Keyboard::Saved {
  termios original{};
  bool haveOriginal = false;
  std::deque<std::uint8_t> pushedBack;  // bytes read ahead and not yet used
};

Keyboard::Keyboard(int inputFd, bool terminal)
    : fd_(inputFd), terminal_(terminal), saved_(std::make_unique<Saved>()) {}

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
  // The wait ends when a byte comes, when the wait is over, or when a stop
  // signal arrives (its descriptor becomes readable; none before signals
  // are caught, which poll passes over).
  pollfd p[2] = {{fd_, POLLIN, 0}, {stopSignalDescriptor(), POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(p, 2, waitMilliseconds);
    if (pendingStopSignal() != 0) return std::nullopt;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    break;  // a byte, the end of input or an error: read tells them apart
  }
  std::uint8_t b = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, &b, 1);
    if (n == 1) return b;
    if (n < 0 && errno == EINTR && pendingStopSignal() == 0) continue;
    return std::nullopt;  // end of input, a stop signal, or a terminal that went away
  }
}

Key Keyboard::readKey() {
  const std::optional<std::uint8_t> b = readByte();
  if (!b) return Key{KeyCode::endOfInput};
  switch (*b) {
    case 0x0D:
    case 0x0A: return Key{KeyCode::enter};
    case 0x7F:
    case 0x08: return Key{KeyCode::backspace};
    case 0x09: return Key{KeyCode::tab};
    case 0x03: return Key{KeyCode::ctrlC};
    case 0x04: return Key{KeyCode::ctrlD};
    case 0x1B: return decodeEscape();
    default: break;
  }
  if (*b < 0x20) return Key{KeyCode::other};
  return Key{KeyCode::character, *b};
}

// ESC [ ... (CSI) and ESC O x (SS3) are keys; an ESC followed by anything
// else, or by nothing for a moment, is the Esc key, and what followed it is
// read again as the next key.
Key Keyboard::decodeEscape() {
  const std::optional<std::uint8_t> next = readByte(escapeWaitMilliseconds);
  if (!next) return Key{KeyCode::escape};
  if (*next == '[') return decodeControlSequence();
  if (*next == 'O') {
    const std::optional<std::uint8_t> final = readByte(escapeWaitMilliseconds);
    if (!final) return Key{KeyCode::other};
    switch (*final) {
      case 'C': return Key{KeyCode::right};
      case 'D': return Key{KeyCode::left};
      case 'H': return Key{KeyCode::home};
      case 'F': return Key{KeyCode::end};
      default: return Key{KeyCode::other};
    }
  }
  saved_->pushedBack.push_front(*next);
  return Key{KeyCode::escape};
}

// Parameters (digits and ';') up to a final byte from 40h to 7Eh.
Key Keyboard::decodeControlSequence() {
  int parameters[2] = {0, 0};
  int count = 0;
  std::uint8_t final = 0;
  for (int length = 0; length < 32; ++length) {
    const std::optional<std::uint8_t> b = readByte(escapeWaitMilliseconds);
    if (!b) return Key{KeyCode::other};
    if (*b >= '0' && *b <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && parameters[count - 1] < 1000) {
        parameters[count - 1] = parameters[count - 1] * 10 + (*b - '0');
      }
    } else if (*b == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (*b == '[' && length == 0) {
      readByte(escapeWaitMilliseconds);  // the Linux console's F1 to F5: ESC [ [ A to E
      return Key{KeyCode::other};
    } else if (*b >= 0x40 && *b <= 0x7E) {
      final = *b;
      break;
    }
  }
  const int modifier = parameters[1];  // 5 is Ctrl
  const bool ctrl = modifier == 5;
  switch (final) {
    case 'C': return Key{KeyCode::right};
    case 'D': return Key{KeyCode::left};
    case 'H': return Key{KeyCode::home};
    case 'F': return Key{ctrl ? KeyCode::ctrlEnd : KeyCode::end};
    case '~':
      switch (parameters[0]) {
        case 1:
        case 7: return Key{KeyCode::home};
        case 4:
        case 8: return Key{ctrl ? KeyCode::ctrlEnd : KeyCode::end};
        case 2: return Key{KeyCode::insert};
        case 3: return Key{KeyCode::del};
        default: return Key{KeyCode::other};
      }
    default: return Key{KeyCode::other};  // up, down, function keys, ...
  }
}

std::optional<std::string> Keyboard::readLine() {
  std::optional<LineRead> line = readLine(std::numeric_limits<std::size_t>::max());
  if (!line) return std::nullopt;
  return std::move(line->text);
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
