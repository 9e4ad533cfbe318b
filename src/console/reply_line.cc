#include "console/reply_line.h"

#include <algorithm>
#include <string_view>

#include "console/program_end.h"
#include "console/stop_signal_end.h"
#include "dos/stop_signals.h"

namespace pelatone::console {
namespace {

using dos::Key;
using dos::KeyCode;
using dos::Video;

constexpr std::size_t kWidth = Video::columns;

// "*Break*" and a line end behind the reply, then the end of the program.
[[noreturn]] void breakOff(Video& video, std::uint8_t attribute, EndCause cause,
                           bool waitForKey = false) {
  for (char c : std::string_view("*Break*")) {
    video.putCharacter(static_cast<std::uint8_t>(c), attribute);
  }
  video.lineEnd();
  video.flush();
  throw ProgramEnd{kExitInterrupted, waitForKey, cause};
}

// The end of input, or the stop signal that cut the reading short.
[[noreturn]] void inputEnded(Video& video, std::uint8_t attribute) {
  if (const int signal = dos::pendingStopSignal()) endByStopSignal(video, attribute, signal);
  breakOff(video, attribute, EndCause::endOfInput);
}

std::string readPipedReply(dos::Keyboard& keyboard, Video& video,
                           std::uint8_t attribute) {
  std::optional<dos::LineRead> line = keyboard.readLine(kReplyLimit);
  // A line cut short by a stop signal is no reply.
  if (!line || dos::pendingStopSignal() != 0) inputEnded(video, attribute);
  if (video.echoShown()) {
    video.echoedLine(line->text, attribute);
  } else {
    for (char c : line->text) video.putCharacter(static_cast<std::uint8_t>(c), attribute);
  }
  video.flush();
  for (std::size_t i = 0; i < line->refused; ++i) video.bell();
  return std::move(line->text);
}

// A reply typed on a terminal. The reply stands on the screen from where
// the cursor stood at the start; character i of the reply is at column
// (start column + i) mod 80 of the line (start column + i) div 80 below the
// first. Characters and cursor moves (by lines and to a column) go through
// the screen. When the screen is not a terminal, nothing is shown until the
// reply is complete, and then the reply is written once.
class TypedReply {
 public:
  TypedReply(Video& video, std::uint8_t attribute)
      : video_(video),
        attribute_(attribute),
        live_(video.isTerminal()),
        startColumn_(static_cast<std::size_t>(video.cursorColumn() - 1)) {}

  std::string read(dos::Keyboard& keyboard) {
    for (;;) {
      const Key key = keyboard.readKey();
      switch (key.code) {
        case KeyCode::character: type(key.character); break;
        case KeyCode::enter:
          showComplete();
          return text_;
        case KeyCode::backspace:
          if (cursor_ > 0) {
            text_.erase(--cursor_, 1);
            show(cursor_);
          }
          break;
        case KeyCode::del:
          if (cursor_ < text_.size()) {
            text_.erase(cursor_, 1);
            show(cursor_);
          }
          break;
        case KeyCode::left:
          if (cursor_ > 0) {
            --cursor_;
            placeCursor();
          }
          break;
        case KeyCode::right:
          if (cursor_ < text_.size()) {
            ++cursor_;
            placeCursor();
          } else {
            insertBlanks(1);
          }
          break;
        case KeyCode::home:
          cursor_ = 0;
          placeCursor();
          break;
        case KeyCode::end:
          cursor_ = text_.size();
          placeCursor();
          break;
        case KeyCode::ctrlEnd:
          text_.erase(cursor_);
          show(cursor_);
          break;
        case KeyCode::escape:
          text_.clear();
          cursor_ = 0;
          show(0);
          break;
        case KeyCode::insert: inserting_ = !inserting_; break;
        case KeyCode::tab: insertBlanks(8 - cursor_ % 8); break;
        case KeyCode::ctrlC:
          keyboard.discardTypeAhead();
          showComplete();
          breakOff(video_, attribute_, EndCause::interrupted, true);
        case KeyCode::ctrlD:
          // On an empty reply it ends the input, as it does on a terminal
          // in line mode; inside a reply it has no meaning.
          if (!text_.empty()) break;
          [[fallthrough]];
        case KeyCode::endOfInput:
          showComplete();
          inputEnded(video_, attribute_);
        case KeyCode::other: break;
      }
    }
  }

 private:
  void type(std::uint8_t c) {
    if (!inserting_ && cursor_ < text_.size()) {
      text_[cursor_++] = static_cast<char>(c);
    } else if (text_.size() >= kReplyLimit) {
      video_.bell();
      return;
    } else {
      text_.insert(cursor_++, 1, static_cast<char>(c));
    }
    show(cursor_ - 1);
  }

  // Blanks at the cursor, as many as fit; the bell when not all of them do.
  void insertBlanks(std::size_t count) {
    const std::size_t fitting = std::min(count, kReplyLimit - text_.size());
    text_.insert(cursor_, fitting, ' ');
    cursor_ += fitting;
    if (fitting > 0) show(cursor_ - fitting);
    if (fitting < count) video_.bell();
  }

  // The reply as it now stands, redrawn from character `from` on (blanks
  // over what an edit has removed), the cursor then put at the reply's
  // cursor.
  void show(std::size_t from) {
    if (!live_) return;
    if (from < drawn_ || from < text_.size()) {
      moveTo(from);
      for (std::size_t i = from; i < std::max(drawn_, text_.size()); ++i) {
        put(i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : ' ');
      }
      drawn_ = text_.size();
    }
    moveTo(cursor_);
    video_.flush();
  }

  void placeCursor() { show(text_.size()); }

  // The reply complete on the screen, the cursor behind it.
  void showComplete() {
    if (!live_) {
      for (char c : text_) put(static_cast<std::uint8_t>(c));
      video_.flush();
      return;
    }
    cursor_ = text_.size();
    placeCursor();
  }

  // Writes one character where the cursor stands, at reply position at_.
  void put(std::uint8_t c) {
    video_.putCharacter(c, attribute_);
    ++at_;
    wrapPending_ = (startColumn_ + at_) % kWidth == 0;
  }

  void moveTo(std::size_t target) {
    if (target == at_) return;
    if (target > 0 && target == text_.size() && (startColumn_ + target) % kWidth == 0) {
      // Behind a reply that fills its last line: the cursor waits beyond the
      // edge, which only writing the last character again can bring about.
      moveTo(target - 1);
      put(static_cast<std::uint8_t>(text_[target - 1]));
      return;
    }
    const std::size_t here = startColumn_ + at_ - (wrapPending_ ? 1 : 0);
    const std::size_t there = startColumn_ + target;
    const int lines = static_cast<int>(there / kWidth) - static_cast<int>(here / kWidth);
    const int column = static_cast<int>(there % kWidth) + 1;
    video_.moveCursor(lines, column);
    at_ = target;
    wrapPending_ = false;
  }

  Video& video_;
  std::uint8_t attribute_;
  bool live_;
  std::string text_;
  std::size_t cursor_ = 0;     // the reply's cursor, 0 to its length
  bool inserting_ = false;     // every reply starts overwriting
  // The screen.
  std::size_t startColumn_;    // 0-based column of the reply's first character
  std::size_t at_ = 0;         // reply position where the screen's cursor is
  bool wrapPending_ = false;   // the cursor waits beyond the right edge
  std::size_t drawn_ = 0;      // characters of the reply shown on the screen
};

}  // namespace

std::string readReplyLine(dos::Keyboard& keyboard, Video& video,
                          std::uint8_t attribute) {
  if (!keyboard.isTerminal()) return readPipedReply(keyboard, video, attribute);
  dos::RawMode raw(keyboard);
  return TypedReply(video, attribute).read(keyboard);
}

}  // namespace pelatone::console
