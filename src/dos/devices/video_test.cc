#include "dos/devices/video.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/screen_file.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::PseudoTerminal;
using pelatone::testing::ScreenFile;

void put(Video& video, const std::string& text, std::uint8_t attribute = 0x07) {
  for (char c : text) video.putCharacter(static_cast<std::uint8_t>(c), attribute);
}

std::string rowText(const Video& video, int row) {
  std::string text;
  for (int column = 1; column <= Video::columns; ++column) {
    text.push_back(static_cast<char>(video.characterAt(row, column)));
  }
  return text;
}

TEST(VideoToFile, WritesPlainBytesWithCrLfAndBellOnlyWhenFlushed) {
  ScreenFile out;
  Video video(out.fd(), false);
  put(video, "Hello", 0x1F);
  video.lineEnd();
  video.bell();  // a bell is heard at once: it flushes
  put(video, "A\x07z", 0x4E);
  EXPECT_EQ(out.contents(), "Hello\r\n\x07");
  video.flush();
  EXPECT_EQ(out.contents(), "Hello\r\n\x07" "A\x07z");
  EXPECT_EQ(out.contents().find('\x1b'), std::string::npos);
  EXPECT_EQ(video.attributeAt(1, 1), 0x1F);
  EXPECT_EQ(video.characterAt(2, 3), 'z');
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorColumn(), 4);
}

TEST(VideoToFile, CursorWaitsAfterTheLastColumn) {
  ScreenFile out;
  Video video(out.fd(), false);
  const std::string full(Video::columns, 'x');
  put(video, full);
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorColumn(), 1);

  // A line end resolves the wait with one move: no empty line.
  video.lineEnd();
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorColumn(), 1);

  // The next character after a full line goes to column 1 of the next line.
  put(video, full + "y");
  EXPECT_EQ(video.characterAt(3, 1), 'y');
  EXPECT_EQ(video.cursorRow(), 3);
  EXPECT_EQ(video.cursorColumn(), 2);
  video.flush();
  EXPECT_EQ(out.contents(), full + "\r\n" + full + "\r\ny");
}

TEST(VideoToFile, BottomLineScrollsUp) {
  ScreenFile out;
  Video video(out.fd(), false);
  for (int row = 1; row <= Video::rows; ++row) {
    put(video, std::string(1, static_cast<char>('A' + row - 1)), static_cast<std::uint8_t>(row));
    if (row < Video::rows) video.lineEnd();
  }
  EXPECT_EQ(video.cursorRow(), Video::rows);
  video.lineEnd();
  EXPECT_EQ(video.cursorRow(), Video::rows);
  EXPECT_EQ(video.characterAt(1, 1), 'B');
  EXPECT_EQ(video.attributeAt(1, 1), 2);
  EXPECT_EQ(video.characterAt(Video::rows - 1, 1), 'Y');
  EXPECT_EQ(video.characterAt(Video::rows, 1), ' ');

  // A full bottom line waits on the bottom line; the next character scrolls.
  put(video, std::string(Video::columns, 'z'));
  EXPECT_EQ(video.cursorRow(), Video::rows);
  EXPECT_EQ(video.characterAt(1, 1), 'B');
  put(video, "!");
  EXPECT_EQ(video.characterAt(1, 1), 'C');
  EXPECT_EQ(rowText(video, Video::rows - 1), std::string(Video::columns, 'z'));
  EXPECT_EQ(video.characterAt(Video::rows, 1), '!');
}

TEST(VideoToFile, RowsStayInOrderOverManyScrolls) {
  ScreenFile out;
  Video video(out.fd(), false);
  // More than two screens of numbered lines: the model's rows go round more
  // than once.
  const int lines = 2 * Video::rows + 7;
  for (int line = 1; line <= lines; ++line) {
    put(video, "line " + std::to_string(line));
    video.lineEnd();
  }
  for (int row = 1; row < Video::rows; ++row) {
    const std::string text = "line " + std::to_string(lines - Video::rows + 1 + row);
    EXPECT_EQ(rowText(video, row).substr(0, text.size() + 1), text + " ") << "row " << row;
  }
  EXPECT_EQ(rowText(video, Video::rows), std::string(Video::columns, ' '));
}

// putText writes a run of characters into its row at once; it must leave
// the same screen and the same bytes as the characters one at a time, at
// the right edge, at line ends and across scrolls.
TEST(VideoToFile, TextLeavesWhatItsCharactersOneAtATimeLeave) {
  const std::string full(Video::columns, 'x');
  const std::vector<std::string> texts = {
      "Checking format of input file.\rOK",
      std::string(79, 'a') + "bc\r\rd",
      full + "\r" + full + "y",
      std::string(Video::columns * 30 + 7, 'z'),
      "\r\r" + std::string(Video::columns - 1, 'q') + "\r",
  };
  std::size_t compared = 0;
  for (const std::string& text : texts) {
    ScreenFile byRuns;
    ScreenFile byCharacters;
    Video runs(byRuns.fd(), false);
    Video characters(byCharacters.fd(), false);
    for (const std::string& prefix : {std::string(), std::string(41, 'p')}) {
      runs.putText(prefix + text, 0x1E);
      for (char c : prefix + text) {
        if (c == '\r') characters.lineEnd();
        else characters.putCharacter(static_cast<std::uint8_t>(c), 0x1E);
      }
    }
    for (int row = 1; row <= Video::rows; ++row) {
      EXPECT_EQ(rowText(runs, row), rowText(characters, row)) << text << " row " << row;
      EXPECT_EQ(runs.attributeAt(row, 1), characters.attributeAt(row, 1));
    }
    EXPECT_EQ(runs.cursorRow(), characters.cursorRow()) << text;
    EXPECT_EQ(runs.cursorColumn(), characters.cursorColumn()) << text;
    runs.flush();
    characters.flush();
    EXPECT_EQ(byRuns.contents(), byCharacters.contents()) << text;
    compared += byRuns.contents().size();
  }
  EXPECT_GT(compared, 2u * Video::columns * 30);  // the texts reached the output
}

// Output goes to the host in pieces of 8192 bytes. A text whose first
// character fills the piece hands it on at that character, as the
// characters one at a time do, and keeps the rest for the next piece.
TEST(VideoToFile, TextHandsOnAPieceAtTheCharacterThatFillsIt) {
  constexpr std::size_t kPiece = 8192;
  ScreenFile out;
  Video video(out.fd(), false);
  std::string lines;
  while (lines.size() / 2 * 3 + 3 < kPiece) lines += "x\r";  // "x" and CR LF: 3 bytes each
  video.putText(lines + "y", 0x07);
  ASSERT_TRUE(out.contents().empty());  // one byte short of a piece
  video.putText("abc", 0x07);
  EXPECT_EQ(out.contents().size(), kPiece);
  video.flush();
  EXPECT_EQ(out.contents().substr(kPiece - 2), "yabc");
}

TEST(VideoToFile, ClearEndsAnOpenLineAndBlanksTheModel) {
  ScreenFile out;
  Video video(out.fd(), false);
  video.clear(0x1F);  // nothing open: nothing written
  put(video, "abc");
  video.clear(0x17);
  put(video, std::string(Video::columns, 'w'));  // waiting beyond the edge
  video.clear(0x07);
  video.flush();
  EXPECT_EQ(out.contents(), "abc\r\n" + std::string(Video::columns, 'w') + "\r\n");
  EXPECT_EQ(video.cursorRow(), 1);
  EXPECT_EQ(video.cursorColumn(), 1);
  EXPECT_EQ(rowText(video, 1), std::string(Video::columns, ' '));
  EXPECT_EQ(video.attributeAt(25, 80), 0x07);
}

// A pseudo-terminal in raw mode, so that the bytes the Video writes arrive
// at the master side unchanged.
termios rawMode() {
  termios raw{};
  cfmakeraw(&raw);
  return raw;
}

TEST(VideoToTerminal, ColoursAsSgrAndTheDefaultAttributeAsReset) {
  PseudoTerminal terminal(rawMode());
  Video video(terminal.slave(), true);
  put(video, "plain");
  video.lineEnd();
  put(video, "hi", 0x1F);   // white on blue
  put(video, "!", 0x1F);    // same colours: no new sequence
  put(video, "b", 0xCE);    // blinking yellow on red
  put(video, "d");          // back to the terminal's own colours
  video.flush();
  EXPECT_EQ(terminal.readWaiting(),
            "plain\r\n\x1b[0;97;44mhi!\x1b[0;93;41;5mb\x1b[0md");
}

TEST(VideoToTerminal, ClearClearsAndHomesInTheAttribute) {
  PseudoTerminal terminal(rawMode());
  Video video(terminal.slave(), true);
  put(video, "x");
  video.clear(0x07);
  video.clear(0x10);  // black on blue
  video.restoreColours();
  video.bell();
  EXPECT_EQ(terminal.readWaiting(),
            "x\x1b[2J\x1b[H\x1b[0;30;44m\x1b[2J\x1b[H\x1b[0m\x07");
}

// Moves by lines from the line the cursor stands on, a cursor waiting
// beyond the edge included, stopped by the top and bottom lines as a
// terminal stops them.
TEST(VideoToTerminal, CursorMovesByLinesAndToAColumn) {
  PseudoTerminal terminal(rawMode());
  Video video(terminal.slave(), true);
  video.setCursor(3, 1);
  put(video, std::string(Video::columns, 'a'));  // waiting beyond the edge of line 3
  video.moveCursor(-1, 5);
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorColumn(), 5);
  put(video, "b");
  EXPECT_EQ(video.characterAt(2, 5), 'b');
  video.moveCursor(2, 80);
  EXPECT_EQ(video.cursorRow(), 4);
  EXPECT_EQ(video.cursorColumn(), 80);
  video.moveCursor(0, 1);
  EXPECT_EQ(video.cursorRow(), 4);
  video.moveCursor(-9, 1);
  EXPECT_EQ(video.cursorRow(), 1);
  video.moveCursor(Video::rows + 5, 1);
  EXPECT_EQ(video.cursorRow(), Video::rows);
  video.flush();
  EXPECT_EQ(terminal.readWaiting(), std::string(Video::columns, 'a') +
                                        "\x1b[1A\x1b[5Gb\x1b[2B\x1b[80G\x1b[1G\x1b[9A\x1b[1G"
                                        "\x1b[30B\x1b[1G");
}

TEST(VideoToFile, CursorMovesInTheModelOnly) {
  ScreenFile out;
  Video video(out.fd(), false);
  put(video, "abc");
  video.lineEnd();
  video.moveCursor(-1, 2);
  put(video, "x");
  video.flush();
  EXPECT_EQ(out.contents(), "abc\r\nx");
  EXPECT_EQ(video.characterAt(1, 2), 'x');
  EXPECT_EQ(video.cursorColumn(), 3);
}

}  // namespace
}  // namespace pelatone::dos
