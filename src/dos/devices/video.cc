#include "dos/devices/video.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/process/stop_signals.h"

namespace pelatone::dos {

namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kDefaultAttribute = 0x07;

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
    : fd_(outputFd), terminal_(terminal), echoShown_(echoShown) {
  for (Row& row : characters_) row.fill(kBlank);
  for (Row& row : attributes_) row.fill(kDefaultAttribute);
}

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
  // at a time. The output may be handed on after the run's first character
  // and after the run, as when the first were put on its own.
  while (!text.empty()) {
    if (static_cast<std::uint8_t>(text.front()) == 0x0D) {
      lineEnd();
      text.remove_prefix(1);
      continue;
    }
    prepareCharacter(attribute);
    const std::size_t room = static_cast<std::size_t>(columns + 1 - column_);
    const std::string_view run = text.substr(0, std::min(room, text.find('\x0D')));
    fillCells(run, attribute);
    if (pending_.size() + 1 >= kFlushThreshold) {
      pending_.push_back(run.front());
      flush();
      pending_.append(run.substr(1));
    } else {
      pending_.append(run);
    }
    flushIfFull();
    text.remove_prefix(run.size());
  }
}

void Video::putCharacter(std::uint8_t c, std::uint8_t attribute) {
  prepareCharacter(attribute);
  characters_[ringIndex(row_)][column_ - 1] = c;
  attributes_[ringIndex(row_)][column_ - 1] = attribute;
  pending_.push_back(static_cast<char>(c));
  ++column_;
  flushIfFull();
}

void Video::prepareCharacter(std::uint8_t attribute) {
  if (echoEndedLine_) {  // the terminal stands on the next line already
    echoEndedLine_ = false;
    advanceLine();
  }
  if (column_ > columns) lineEnd();
  if (terminal_ && attribute != renderedAttribute_) emitAttribute(attribute);
}

void Video::fillCells(std::string_view characters, std::uint8_t attribute) {
  const int index = ringIndex(row_);
  std::memcpy(&characters_[index][column_ - 1], characters.data(), characters.size());
  std::memset(&attributes_[index][column_ - 1], attribute, characters.size());
  column_ += static_cast<int>(characters.size());
}

void Video::lineEnd() {
  advanceLine();
  if (echoEndedLine_) {
    echoEndedLine_ = false;  // the echo has written this line end
  } else {
    pending_.push_back('\r');
    pending_.push_back('\n');
    flushIfFull();
  }
}

void Video::echoedLine(std::string_view text, std::uint8_t attribute) {
  for (const char c : text) {
    if (column_ > columns) advanceLine();
    characters_[ringIndex(row_)][column_ - 1] = static_cast<std::uint8_t>(c);
    attributes_[ringIndex(row_)][column_ - 1] = attribute;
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
  characters_[top_].fill(kBlank);
  attributes_[top_].fill(kDefaultAttribute);
  top_ = top_ + 1 == rows ? 0 : top_ + 1;
}

void Video::bell() {
  emit("\x07");
  flush();  // a sound belongs to its moment, not to the next flush
}

void Video::clear(std::uint8_t attribute) {
  for (Row& row : characters_) row.fill(kBlank);
  for (Row& row : attributes_) row.fill(attribute);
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
  return onScreen(row, column) ? characters_[ringIndex(row)][column - 1] : kBlank;
}

std::uint8_t Video::attributeAt(int row, int column) const {
  return onScreen(row, column) ? attributes_[ringIndex(row)][column - 1] : kDefaultAttribute;
}

void Video::setCell(int row, int column, std::uint8_t c, std::uint8_t attribute) {
  if (!onScreen(row, column)) return;
  characters_[ringIndex(row)][column - 1] = c;
  attributes_[ringIndex(row)][column - 1] = attribute;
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
  flushIfFull();
}

void Video::emitAttribute(std::uint8_t attribute) {
  pending_.append(selectGraphics(attribute));
  renderedAttribute_ = attribute;
}

}  // namespace pelatone::dos
