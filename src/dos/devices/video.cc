#include "dos/devices/video.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/process/stop_signals.h"

namespace pelatone::dos {

namespace {

// Output is handed to the host in pieces of about this size, or earlier on
// flush().
constexpr std::size_t kFlushThreshold = 8192;

// Text-mode colour numbers (blue = 1, red = 4) to ANSI colour numbers
// (red = 1, blue = 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool onScreen(int row, int column) {
  return row >= 1 && row <= Video::rows && column >= 1 && column <= Video::columns;
}

// The SGR sequence that selects an attribute. Attribute 07h is the
// terminal's own colours, so that an ordinary run keeps the user's theme.
std::string selectGraphics(std::uint8_t attribute) {
  if (attribute == 0x07) return "\x1b[0m";
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foregroundCode =
      (foreground >= 8 ? 90 : 30) + kAnsiColour[foreground & 0x07];
  std::string sequence = "\x1b[0;" + std::to_string(foregroundCode) + ";" +
                         std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sequence += ";5";
  return sequence + "m";
}

}  // namespace

Video::Video(int outputFd, bool terminal, bool echoShown)
    : fd_(outputFd), terminal_(terminal), echoShown_(echoShown) {}

// A terminal is never left in the program's colours.
Video::~Video() {
  restoreColours();
  flush();
}

// A character in the last column leaves the cursor waiting beyond the edge
// (column_ == columns + 1). The next character resolves the wait by moving
// to the next line first; a line end resolves it by that same one move, so
// a line of exactly 80 characters followed by a line end gives no empty
// line. Either way the move is written as CR LF once, so a file or pipe
// holds the lines as the screen shows them.
void Video::putText(std::string_view text, std::uint8_t attribute) {
  // A run of characters up to a line end or the right edge goes into its
  // row and the output at once: the same cells and bytes as one character
  // at a time.
  while (!text.empty()) {
    if (static_cast<std::uint8_t>(text.front()) == 0x0D) {
      lineEnd();
      text.remove_prefix(1);
      continue;
    }
    putCharacter(static_cast<std::uint8_t>(text.front()), attribute);
    text.remove_prefix(1);
    const std::size_t room = static_cast<std::size_t>(columns + 1 - column_);
    const std::string_view run = text.substr(0, std::min(room, text.find('\x0D')));
    if (run.empty()) continue;
    Cell* target = &cell(row_, column_);
    for (const char c : run) *target++ = Cell{static_cast<std::uint8_t>(c), attribute};
    pending_.append(run);
    column_ += static_cast<int>(run.size());
    text.remove_prefix(run.size());
    if (pending_.size() >= kFlushThreshold) flush();
  }
}

void Video::putCharacter(std::uint8_t c, std::uint8_t attribute) {
  if (echoEndedLine_) {  // the terminal stands on the next line already
    echoEndedLine_ = false;
    advanceLine();
  }
  if (column_ > columns) lineEnd();
  Cell& target = cell(row_, column_);
  target.character = c;
  target.attribute = attribute;
  if (terminal_ && attribute != renderedAttribute_) emitAttribute(attribute);
  pending_.push_back(static_cast<char>(c));
  ++column_;
  if (pending_.size() >= kFlushThreshold) flush();
}

void Video::lineEnd() {
  advanceLine();
  if (echoEndedLine_) {
    echoEndedLine_ = false;  // the echo has written this line end
  } else {
    emit("\r\n");
  }
}

void Video::echoedLine(std::string_view text, std::uint8_t attribute) {
  for (const char c : text) {
    if (column_ > columns) advanceLine();
    cell(row_, column_) = Cell{static_cast<std::uint8_t>(c), attribute};
    ++column_;
  }
  echoEndedLine_ = true;
}

void Video::advanceLine() {
  column_ = 1;
  if (row_ == rows) {
    scrollUp();
  } else {
    ++row_;
  }
}

void Video::scrollUp() {
  // The first row, blanked, becomes the last.
  cells_[top_].fill(Cell{});
  top_ = (top_ + 1) % rows;
}

void Video::bell() {
  emit("\x07");
  flush();  // a sound belongs to its moment, not to the next flush
}

void Video::clear(std::uint8_t attribute) {
  for (auto& line : cells_) line.fill(Cell{' ', attribute});
  if (terminal_) {
    if (attribute != renderedAttribute_) emitAttribute(attribute);
    emit("\x1b[2J\x1b[H");
  } else if (column_ != 1 && !echoEndedLine_) {
    emit("\r\n");  // a file cannot be cleared; the open line is ended instead
  }
  echoEndedLine_ = false;
  row_ = 1;
  column_ = 1;
}

int Video::cursorRow() const {
  if (column_ > columns) return row_ == rows ? rows : row_ + 1;
  return row_;
}

int Video::cursorColumn() const { return column_ > columns ? 1 : column_; }

void Video::setCursor(int row, int column) {
  if (!onScreen(row, column)) return;
  row_ = row;
  column_ = column;
}

void Video::moveCursor(int lines, int column) {
  if (echoEndedLine_) {  // the terminal stands on the next line already
    echoEndedLine_ = false;
    advanceLine();
  }
  if (terminal_) {
    std::string sequence;
    if (lines < 0) sequence += "\x1b[" + std::to_string(-lines) + "A";
    if (lines > 0) sequence += "\x1b[" + std::to_string(lines) + "B";
    sequence += "\x1b[" + std::to_string(column) + "G";
    emit(sequence);
  }
  row_ = std::clamp(row_ + lines, 1, rows);
  column_ = std::clamp(column, 1, columns);
}

std::uint8_t Video::characterAt(int row, int column) const {
  return onScreen(row, column) ? cell(row, column).character : ' ';
}

std::uint8_t Video::attributeAt(int row, int column) const {
  return onScreen(row, column) ? cell(row, column).attribute : 0x07;
}

void Video::setCell(int row, int column, std::uint8_t c, std::uint8_t attribute) {
  if (!onScreen(row, column)) return;
  cell(row, column) = Cell{c, attribute};
}

void Video::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    // A stop signal ends a write that waits (a full pipe, a held terminal).
    if (n < 0 && errno == EINTR && pendingStopSignal() == 0) continue;
    if (n < 0 && errno != EPIPE && errno != EINTR && writeError_ == 0) writeError_ = errno;
    if (n <= 0) break;  // output that cannot be delivered is dropped
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void Video::putHostLine(std::string_view text) {
  flush();
  pending_.append(text);
  pending_.push_back('\n');
  flush();
}

void Video::restoreColours() {
  if (terminal_ && renderedAttribute_ != 0x07) emitAttribute(0x07);
}

void Video::emit(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kFlushThreshold) flush();
}

void Video::emitAttribute(std::uint8_t attribute) {
  pending_.append(selectGraphics(attribute));
  renderedAttribute_ = attribute;
}

}  // namespace pelatone::dos
