// The reply line typed on a real pseudo-terminal: keys go in at the master
// side as a user types them, the echo comes back out of it and is played on
// a small terminal model, which must show what the screen model holds.
#include "console/reply_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "support/pseudo_terminal.h"
#include "support/screen_file.h"

namespace pelatone::console {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// What a terminal of 80 columns shows for the bytes it was sent: printable
// characters with a wait at the right edge, CR, LF, the bell, and the
// sequences ESC [ n A / B / G (SGR and others are ignored).
struct TerminalScreen {
  std::vector<std::string> rows = std::vector<std::string>(kRows, std::string(kColumns, ' '));
  int row = 0, column = 0;
  // Set when a character lands in the last column: column stays at 79 and the move to the next row
  // is put off until another printable character comes. CR and the cursor movements cancel it.
  bool waiting = false;  // beyond the right edge
  int bells = 0;

  // Leaves the column alone, since a bare LF only moves down. On the last row the top row is
  // dropped and a blank one added, so rows keeps its kRows entries and row stays a valid index.
  void lineFeed() {
    if (row == kRows - 1) {
      rows.erase(rows.begin());
      rows.emplace_back(kColumns, ' ');
    } else {
      ++row;
    }
  }

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Unsigned, so that bytes from 80h up pass the c >= 0x20 test as printable instead of
      // comparing as negative.
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == '\r') {
        column = 0;
        waiting = false;
      } else if (c == '\n') {
        lineFeed();
      } else if (c == 0x07) {
        ++bells;
      } else if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // Parameter bytes lie below 40h, so the first byte from 40h to 7Eh is the one that names
        // the command.
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        const std::string parameter = bytes.substr(i + 2, end - i - 2);
        // A missing count means 1. With ESC [ 12 G, n is 12 and column becomes 11, because G
        // counts columns from 1 and column counts from 0.
        const int n = parameter.empty() ? 1 : std::atoi(parameter.c_str());
        // A sequence cut off by the end of the bytes yields 0 here and changes nothing.
        switch (end < bytes.size() ? bytes[end] : 0) {
          case 'A': row = std::max(0, row - n); waiting = false; break;
          case 'B': row = std::min(kRows - 1, row + n); waiting = false; break;
          case 'G': column = std::clamp(n - 1, 0, kColumns - 1); waiting = false; break;
          default: break;
        }
        // Stops on the final byte; the loop's own increment then steps past it.
        i = end;
      } else if (c >= 0x20) {
        if (waiting) {
          column = 0;
          lineFeed();
          waiting = false;
        }
        rows[row][column] = static_cast<char>(c);
        if (column == kColumns - 1) {
          waiting = true;
        } else {
          ++column;
        }
      }
    }
  }
};

// The result of one run. modelRow and modelColumn count from 1, while the row and column inside
// terminal count from 0. When a ProgramEnd was thrown, end holds it and reply stays empty, because
// the assignment never took place.
struct TypedReply {
  std::string reply;
  std::optional<ProgramEnd> end;
  TerminalScreen terminal;
  std::vector<std::string> model;  // the screen model's rows
  int modelRow = 0, modelColumn = 0;
  bool modeKept = false;           // the terminal's mode as before
};

using Reading = std::function<std::string(dos::Keyboard&, dos::Video&)>;

// Types `keys` on a fresh terminal while `read` reads from it.
TypedReply typeOnTerminal(const std::string& keys, const Reading& read) {
  TypedReply result;
  testing::PseudoTerminal terminal;
  // The default result has an empty model, so a test that goes on to expectOnScreen fails there
  // instead of passing without a terminal.
  if (!terminal.opened()) return result;

  std::string output;
  // Reads while the reply is being typed, because a terminal buffers only a limited amount and a
  // writer would block once it is full. Until drain is joined, output belongs to this thread.
  std::thread drain([&] { output = terminal.readUntilClosed(); });
  std::thread typist([&] {
    // Keys go in once the reply reads them raw, as from a user who waits
    // for the prompt.
    terminal.waitForRawMode();
    terminal.type(keys);
  });

  {
    // The inner block destroys keyboard and video before the terminal's mode is checked and its
    // slave side closed.
    dos::Video video(terminal.slave(), true);
    dos::HostCalls host;
    dos::Keyboard keyboard(host, terminal.slave(), true);
    try {
      result.reply = read(keyboard, video);
    } catch (const ProgramEnd& end) {
      // Catching the end here lets control reach the joins below; unwinding past a joinable
      // std::thread would terminate the test process.
      result.end = end;
    }
    video.flush();
    for (int row = 1; row <= kRows; ++row) {
      std::string line;
      for (int column = 1; column <= kColumns; ++column) {
        line.push_back(static_cast<char>(video.characterAt(row, column)));
      }
      result.model.push_back(line);
    }
    result.modelRow = video.cursorRow();
    result.modelColumn = video.cursorColumn();
  }
  typist.join();
  // The order counts: the mode is asked for while the slave side is still open, closing that side
  // lets readUntilClosed return, and only after the join may output be read here.
  result.modeKept = terminal.modeAsOpened();
  terminal.closeSlave();
  drain.join();
  result.terminal.play(output);
  return result;
}

// Types `keys` into a reply that begins behind `before` on the first line.
TypedReply typeOnTerminal(const std::string& before, const std::string& keys) {
  return typeOnTerminal(keys, [&](dos::Keyboard& keyboard, dos::Video& video) {
    // Written through the same video, so the terminal and the model both hold this text and the
    // reply starts at the cursor behind it. The typist is still waiting at this point, since raw
    // mode begins inside readReplyLine.
    for (char c : before) video.putCharacter(static_cast<std::uint8_t>(c), 0x07);
    return readReplyLine(keyboard, video, 0x07);
  });
}

// `text` laid out on 80-column rows from the top of the screen, scrolled up
// as far as the line of the character behind it needs.
int cursorLineOf(const std::string& text) { return static_cast<int>(text.size()) / kColumns; }
int scrolledLines(const std::string& text) { return std::max(0, cursorLineOf(text) - (kRows - 1)); }

std::vector<std::string> laidOut(const std::string& text) {
  std::vector<std::string> rows(kRows, std::string(kColumns, ' '));
  const std::size_t skipped = static_cast<std::size_t>(scrolledLines(text)) * kColumns;
  for (std::size_t i = skipped; i < text.size(); ++i) {
    // The column needs no correction for skipped, which is a multiple of kColumns.
    rows[(i - skipped) / kColumns][i % kColumns] = text[i];
  }
  return rows;
}

void expectOnScreen(const TypedReply& typed, const std::string& shown) {
  EXPECT_EQ(typed.model, laidOut(shown)) << "screen model";
  EXPECT_EQ(typed.terminal.rows, laidOut(shown)) << "terminal";
  // The cursor stands in the same place on both, behind the text.
  const int terminalRow = typed.terminal.row + 1 + (typed.terminal.waiting ? 1 : 0);
  // A terminal waiting at the right edge counts as standing at the start of the next row, where
  // the model puts its cursor. After 160 characters a waiting terminal has row 1, which gives row
  // 3, column 1.
  const int terminalColumn = typed.terminal.waiting ? 1 : typed.terminal.column + 1;
  EXPECT_EQ(typed.modelRow, terminalRow);
  EXPECT_EQ(typed.modelColumn, terminalColumn);
  // Measured against the text alone, so a mistake shared by both screens shows up too.
  EXPECT_EQ(typed.modelRow, cursorLineOf(shown) - scrolledLines(shown) + 1);
  EXPECT_EQ(typed.modelColumn, static_cast<int>(shown.size()) % kColumns + 1);
}

// In the Ctrl+End sequence the 5 behind the semicolon is the modifier for Ctrl.
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kHome = "\x1b[H",
                  kEnd = "\x1b[F", kDel = "\x1b[3~", kIns = "\x1b[2~",
                  kCtrlEnd = "\x1b[1;5F";

// The text in before decides where the reply meets the right edge: behind 75 dots only its first
// five characters fit on the row, so edits must redraw two rows. Literals such as "\x08" "d" are
// split because a hex escape would otherwise take the d as another digit.
TEST(ReplyOnTerminal, EditingKeysGiveTheTextTheyShould) {
  const struct {
    const char* what;
    std::string before, keys, reply;
  } cases[] = {
      {"plain", "? ", "abc\r", "abc"},
      {"overwrite at the start", "? ", "abcd" + kHome + "xy\r", "xycd"},
      {"Ins inserts", "? ", "abcd" + kHome + kIns + "xy\r", "xyabcd"},
      {"Ins again overwrites", "? ", "ab" + kHome + kIns + "x" + kIns + "y\r", "xyb"},
      {"Backspace 7Fh and 08h", "", "abc\x7f\x08" "d\r", "ad"},
      {"Backspace in the middle", "", "abcd" + kLeft + "\x7f\r", "abd"},
      {"Del at the cursor", "", "abc" + kHome + kDel + "\r", "bc"},
      {"Del at the end does nothing", "", "abc" + kDel + "\r", "abc"},
      {"Left then type", "", "abc" + kLeft + kLeft + "x\r", "axc"},
      {"Right at the end adds a blank", "", "ab" + kRight + "c\r", "ab c"},
      {"Right over the text", "", "abc" + kHome + kRight + "x\r", "axc"},
      {"Left, Right of the keypad (ESC O)", "", "ab\x1bOD\x1bOC" "c\r", "abc"},
      {"Home and End forms", "", "abc\x1b[1~x\x1b[4~y\x1bOHz\x1bOFw\r", "zbcyw"},
      {"Home, End, then Enter behind the reply", "", "abc" + kHome + kEnd + "d" + kHome + "\r",
       "abcd"},
      {"Ctrl+End erases to the end", "", "abcdef" + kHome + kRight + kRight + kCtrlEnd + "\r",
       "ab"},
      {"Ctrl+End as ESC [ 4;5~", "", "abcdef" + kLeft + kLeft + "\x1b[4;5~\r", "abcd"},
      {"Esc erases the reply", "? ", "abc\x1bx\r", "x"},
      {"Esc before Enter", "? ", "abc\x1b\r", ""},
      {"Tab to the next multiple of 8", "", "ab\tc\t\td\r", "ab      c               d"},
      {"Tab inserts in the middle", "", "abcd" + kHome + kRight + "\t\r", "a       bcd"},
      {"keys without meaning are ignored", "", "a\x1b[A\x1b[B\x1bOP\x01\x1b[5~b\r", "ab"},
      {"editing across the line end", std::string(75, '.'),
       "abcdefghij" + kHome + kIns + "XY" + kEnd + kLeft + kLeft + kLeft + "\x7f\r",
       "XYabcdefhij"},
      {"shorter across the line end", std::string(78, '.'), "abcdef" + kHome + kDel + kDel +
       kDel + "\r", "def"},
      {"a reply that fills its line", std::string(156, '.'), "abcd" + kHome + kEnd + "\r",
       "abcd"},
      {"a reply that fills its line, cursor inside", std::string(156, '.'),
       "abcd" + kLeft + "x\r", "abcx"},
      {"a reply that scrolls the screen", std::string(24 * 80 + 75, '.'),
       "abcdefghij" + kHome + "X" + kEnd + kLeft + kDel + "\r", "Xbcdefghi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TypedReply typed = typeOnTerminal(c.before, c.keys);
    EXPECT_FALSE(typed.end.has_value());
    EXPECT_EQ(typed.reply, c.reply);
    // The rest of the expected screen is blank, so characters left behind by an erasure fail the
    // comparison, as does a cursor left inside the reply after Enter.
    expectOnScreen(typed, c.before + c.reply);
    EXPECT_TRUE(typed.modeKept);
  }
}

// A key that wants several blanks rings once: at 250 characters Tab asks for 6 to reach 256, 5
// fit, and one bell sounds. On a full line, Right and Tab ring once each. Overwriting with Z does
// not lengthen the line and stays silent, whereas the inserted Y is refused.
TEST(ReplyOnTerminal, The256thCharacterOnlyRingsTheBell) {
  const std::string full(255, 'q');
  const struct {
    std::string keys, reply;
    int bells;
  } cases[] = {
      {full + "\r", full, 0},
      {full + "rs\r", full, 2},
      {full + kRight + "\t\r", full, 2},
      {full + kHome + "Z" + kIns + "Y\r", "Z" + full.substr(1), 1},
      {std::string(250, 'q') + "\t\r", std::string(250, 'q') + "     ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    const TypedReply typed = typeOnTerminal("? ", c.keys);
    EXPECT_EQ(typed.reply, c.reply);
    EXPECT_EQ(typed.terminal.bells, c.bells);
    expectOnScreen(typed, "? " + c.reply);
    EXPECT_TRUE(typed.modeKept);
  }
}

// Home puts the cursor at the start of the reply before Ctrl+C, so the test shows that "*Break*"
// goes behind the whole reply and not to the cursor. No Enter follows; the 03h byte alone ends the
// reading.
TEST(ReplyOnTerminal, CtrlCBreaksOffAndWaitsForAKey) {
  const TypedReply typed = typeOnTerminal("Name? ", "ab" + kHome + "\x03");
  ASSERT_TRUE(typed.end.has_value());
  EXPECT_EQ(typed.end->status, 130);
  EXPECT_TRUE(typed.end->waitForKey);
  EXPECT_EQ(typed.terminal.rows[0].substr(0, 15), "Name? ab*Break*");
  EXPECT_EQ(typed.model[0].substr(0, 15), "Name? ab*Break*");
  EXPECT_EQ(typed.modelRow, 2);
  EXPECT_EQ(typed.modelColumn, 1);
  EXPECT_TRUE(typed.modeKept);
}

// Inserting "22050 " before "Hz" gives "22050 Hz", whose trailing letters make the question come
// again. In the second reply 8 overwrites the 9 of 9000 and gives 8000; had insert mode carried
// over, it would be 89000.
TEST(ReplyOnTerminal, NumberQuestionAsksAgainOnTheTerminal) {
  const TypedReply typed = typeOnTerminal(
      // Insert mode in the first reply; the second starts overwriting again.
      "Hz" + kHome + kIns + "22050 \r9000" + kHome + "8\r",
      [](dos::Keyboard& keyboard, dos::Video& video) {
        dos::HostCalls host;
        dos::DosFiles files(host);
        dos::Speaker speaker;
        dos::CommandInterpreter interpreter(files, video, "");
        dos::Interrupts interrupts(files);
        dos::Clock clock;
        Console console(Devices{video, keyboard, speaker, interpreter, interrupts, clock});
        return std::to_string(console.askNumber("Speed"));
      });
  // A Reading returns a string, so the number travels as text and both sides are formed by
  // std::to_string.
  EXPECT_EQ(typed.reply, std::to_string(8000.0f));
  std::vector<std::string> screen = laidOut("");
  const char* lines[] = {"Speed? 22050 Hz", "", "Redo from start", "Speed? 8000"};
  // Replaces as many blanks as the line has characters, which keeps each row at 80 columns.
  for (int i = 0; i < 4; ++i) screen[i].replace(0, std::strlen(lines[i]), lines[i]);
  EXPECT_EQ(typed.terminal.rows, screen);
  EXPECT_EQ(typed.model, screen);
  EXPECT_TRUE(typed.modeKept);
}

// X overwrites the a, Tab inserts 7 blanks to reach column 8, and Backspace takes one away, which
// leaves X, six blanks and "bc".
TEST(ReplyOnTerminal, ScreenOnAFileGetsTheFinishedReplyOnly) {
  std::string file;
  const TypedReply typed = typeOnTerminal(
      "abc" + kHome + "X" + kIns + "\t\x7f\r", [&](dos::Keyboard& keyboard, dos::Video&) {
        testing::ScreenFile screen;
        std::string reply;
        {
          // This video must be destroyed before the file's contents are read, so that everything
          // it writes is in them.
          dos::Video video(screen.fd(), false);
          reply = readReplyLine(keyboard, video, 0x07);
        }
        file = screen.contents();
        return reply;
      });
  EXPECT_EQ(typed.reply, "X      bc");
  EXPECT_EQ(file, "X      bc");  // no escape sequences, no edits
  EXPECT_TRUE(typed.modeKept);
}

TEST(ReplyOnTerminal, HangUpEndsTheProgramWithoutKeyWait) {
  testing::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  std::thread hangUp([&] {
    terminal.waitForRawMode();
    terminal.hangUp();
  });
  std::optional<ProgramEnd> end;
  dos::Video video(terminal.slave(), true);
  dos::HostCalls host;
  dos::Keyboard keyboard(host, terminal.slave(), true);
  try {
    readReplyLine(keyboard, video, 0x07);
  } catch (const ProgramEnd& e) {
    end = e;
  }
  // Joined ahead of the assertions, because a failing ASSERT_TRUE returns from the test and would
  // destroy a thread that is still joinable.
  hangUp.join();
  ASSERT_TRUE(end.has_value());
  // This status rules out the read-error path, which ends with kExitAfterError.
  EXPECT_EQ(end->status, 130);
  EXPECT_FALSE(end->waitForKey);
  // A hung-up terminal's mode can no longer be read; the keyboard has left
  // raw mode all the same.
  EXPECT_FALSE(keyboard.isRaw());
}

}  // namespace
}  // namespace pelatone::console
