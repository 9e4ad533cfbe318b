// The text screen: an 80-column, 25-row model of characters, attributes and
// the cursor, standing in for the video adapter, rendered to standard output.
// On a terminal: the text, CR LF line ends, colours as ANSI SGR sequences
// (attribute 07h is the terminal's own colours). On a file or pipe: plain
// bytes, CR LF line ends, no escape sequences; so too on a terminal that
// takes no escape sequences.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/devices/output_buffer.h"

namespace pelatone::dos {

class Video {
 public:
  static constexpr int columns = 80;
  static constexpr int rows = 25;

  /// terminal: escape sequences are written. echoShown: the keyboard is a
  /// terminal read a line at a time whose own echo of a reply, line end
  /// included, already stands on this screen.
  Video(int outputFd, bool terminal, bool echoShown = false);
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video();

  /// Writes one character at the cursor with the attribute and moves the
  /// cursor on; after the last column the next character goes to column 1
  /// of the next line (scrolling on the bottom line).
  void putCharacter(std::uint8_t c, std::uint8_t attribute);
  /// Writes the characters of a text; a carriage return (0Dh) in it is a
  /// line end.
  void putText(std::string_view text, std::uint8_t attribute);
  /// Column 1 of the next line, scrolling on the bottom line. Written as CR LF.
  void lineEnd();
  /// The bell, 07h, to standard output.
  void bell();
  /// A reply the terminal has echoed itself: it goes into the screen model
  /// only, and the line end that comes next is not written again.
  void echoedLine(std::string_view text, std::uint8_t attribute);
  /// Blanks in the attribute, cursor to row 1, column 1. On a terminal the
  /// terminal is cleared too; elsewhere an open line is ended.
  void clear(std::uint8_t attribute);

  /// Where the next character will appear: a cursor waiting beyond the right
  /// edge reports column 1 of the next line.
  int cursorRow() const {
    if (column_ > columns) return row_ == rows ? rows : row_ + 1;
    return row_;
  }
  int cursorColumn() const { return column_ > columns ? 1 : column_; }
  /// Puts the cursor (for a command that wrote to the screen directly).
  void setCursor(int row, int column);
  /// Moves the cursor `lines` down (up when negative) from the line it stands
  /// on, a cursor waiting beyond the right edge included, and to `column`;
  /// the top and bottom lines stop it. On a terminal it is written as
  /// ESC [ n A or ESC [ n B and ESC [ n G; elsewhere nothing is written.
  void moveCursor(int lines, int column);

  std::uint8_t characterAt(int row, int column) const;
  std::uint8_t attributeAt(int row, int column) const;
  /// For tests and for screen modes the host cannot query.
  void setCell(int row, int column, std::uint8_t c, std::uint8_t attribute);

  bool isTerminal() const { return terminal_; }
  bool echoShown() const { return echoShown_; }
  int outputFd() const { return fd_; }
  /// Sends buffered output to the host.
  void flush();
  /// The first failure of a write to standard output as its errno, or 0.
  /// A reader that went away (EPIPE) is not counted: that ends differently.
  int writeError() const { return writeError_; }
  /// A line in the host's own form for the host's tools: the text and LF,
  /// outside the screen model.
  void putHostLine(std::string_view text);
  /// Back to the terminal's own colours (before the program ends).
  void restoreColours();

 private:
  using Row = std::array<std::uint8_t, columns>;
  void scrollUp();
  /// Moves the cursor to column 1 of the next line in the model, scrolling
  /// on the bottom line; writes nothing.
  void advanceLine();
  /// Before a character: a line end the terminal's echo made or a cursor
  /// waiting beyond the right edge moves the cursor to the next line, and
  /// on a terminal the attribute's sequence is written if it is not the
  /// one in force.
  void prepareCharacter(std::uint8_t attribute);
  /// Puts characters into the model from the cursor on, in its row.
  void fillCells(std::string_view characters, std::uint8_t attribute);
  void emit(std::string_view bytes);
  void emitAttribute(std::uint8_t attribute);
  void flushIfFull() {
    if (pending_.size() >= kFlushThreshold) flush();
  }
  /// The index in the ring of a row of the screen.
  int ringIndex(int row) const {
    const int index = top_ + row - 1;
    return index >= rows ? index - rows : index;
  }

  // Output is handed to the host in pieces of about this size, or earlier
  // on flush().
  static constexpr std::size_t kFlushThreshold = 8192;

  int fd_;
  bool terminal_;
  bool echoShown_;
  bool echoEndedLine_ = false;  // the terminal's echo has ended the open line
  // The rows in a ring: a scroll moves its start instead of the rows, since
  // every line written ends in one. Characters and attributes are kept
  // apart, so that a run of text goes into its row as one copy and one fill.
  std::array<Row, rows> characters_;
  std::array<Row, rows> attributes_;
  int top_ = 0;            // the index in cells_ of the screen's row 1
  int row_ = 1;            // 1-based
  int column_ = 1;         // 1-based; columns + 1 while a wrap is pending
  int renderedAttribute_ = 0x07;
  // Output not yet written to the host: a piece, and the longest text a
  // line end or a run of characters can add to it.
  OutputBuffer pending_{kFlushThreshold + columns};
  int writeError_ = 0;
};

}  // namespace pelatone::dos
