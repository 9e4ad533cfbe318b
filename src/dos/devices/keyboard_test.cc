/*
 * Feeds a Keyboard known bytes and checks what it decodes. Pipes exercise readLine, with the
 * host's read replaced where a failure is needed; a pseudo terminal exercises readKey and the
 * switching of raw mode. The key tests enter raw mode before they type, so that the bytes arrive
 * singly and unedited by the terminal's line handling.
 */
#include "dos/devices/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/reply_pipe.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::PseudoTerminal;
using pelatone::testing::ReplyPipe;

constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max();

// The real host calls, for the keyboards that need no fault.
const HostCalls kHost;

// Only a line feed ends a line, and a carriage return is dropped just when it stands right before
// one: "a\rb" and an unfinished "x\r" keep theirs. Input that stops without a line feed still
// gives its last line, while empty input gives none.
TEST(KeyboardOnPipe, LinesUpToLineFeed) {
  const struct {
    std::string typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\n", {"abc"}},
      {"abc\r\ndef\n", {"abc", "def"}},
      {"a\rb\n\n", {"a\rb", ""}},
      {"last", {"last"}},
      {"x\r", {"x\r"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ReplyPipe typed(c.typed);
    Keyboard keyboard(kHost, typed.readFd(), false);
    for (const std::string& line : c.lines) {
      const std::optional<LineRead> read = keyboard.readLine(kNoCut);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->text, line);
    }
    EXPECT_EQ(keyboard.readLine(kNoCut), std::nullopt);
  }
}

// With a limit of 3, "abcdef" gives "abc" and 3 refused; the carriage return is not counted, and
// the rest of the line is consumed, so the next read starts at "xy".
TEST(KeyboardOnPipe, LineCutCountsTheRefusedCharacters) {
  const ReplyPipe typed("abcdef\r\nxy\n");
  Keyboard keyboard(kHost, typed.readFd(), false);
  const std::optional<LineRead> first = keyboard.readLine(3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "abc");
  EXPECT_EQ(first->refused, 3u);
  const std::optional<LineRead> second = keyboard.readLine(3);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "xy");
  EXPECT_EQ(second->refused, 0u);
}

// A read that fails in the middle of a line gives no part of it, and the
// input gives nothing after it; a read that a signal interrupts is made
// again and loses nothing.
TEST(KeyboardOnPipe, AReadErrorEndsTheInputAndEINTRLosesNothing) {
  const ReplyPipe typed("Door bell\n20000\n");
  HostCalls host;
  int reads = 0;
  int interrupted = 0;
  // The capture copies the real call before the assignment replaces it; calling host.read inside
  // would recurse.
  host.read = [&, real = host.read](int fd, void* buffer, size_t count) -> ssize_t {
    ++reads;
    if (reads % 2 == 1) {  // every byte's first try
      ++interrupted;
      errno = EINTR;
      return -1;
    }
    // Calls 1, 3, 5 and 7 are interrupted, 2, 4 and 6 deliver "Doo", and call 8 fails.
    if (reads == 2 * 4) {  // the fourth byte
      errno = EIO;
      return -1;
    }
    return real(fd, buffer, count);
  };
  Keyboard keyboard(host, typed.readFd(), false);
  EXPECT_EQ(keyboard.readLine(kNoCut), std::nullopt);
  EXPECT_EQ(keyboard.readError(), EIO);
  EXPECT_EQ(keyboard.readLine(kNoCut), std::nullopt);  // not "r bell", nor "20000"
  // A ninth call would be odd and make this 5, so the second readLine did not touch the host.
  EXPECT_EQ(interrupted, 4);

  const ReplyPipe whole("Door bell\n");
  HostCalls interrupting;
  reads = 0;
  interrupting.read = [&, real = interrupting.read](int fd, void* buffer,
                                                    size_t count) -> ssize_t {
    if (++reads % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return real(fd, buffer, count);
  };
  Keyboard again(interrupting, whole.readFd(), false);
  const std::optional<LineRead> line = again.readLine(kNoCut);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Door bell");
  EXPECT_EQ(again.readError(), 0);
}

class KeyboardOnTerminal : public ::testing::Test {
 protected:
  PseudoTerminal terminal_;
};

TEST_F(KeyboardOnTerminal, DecodesTheKeysOfAReplyLine) {
  Keyboard keyboard(kHost, terminal_.slave(), true);
  keyboard.enterRawMode();
  // An ESC that starts no known sequence is a key of its own, and the byte after it stays for the
  // next readKey. Modifier 5 changes End to ctrlEnd in both spellings but leaves the right arrow
  // plain.
  terminal_.type(std::string("a\r\n\x7f\x08\t\x03\x01") +
                 "\x1b[D\x1b[C\x1b[H\x1b[F\x1bOD\x1bOC\x1bOH\x1bOF" +
                 "\x1b[1~\x1b[7~\x1b[4~\x1b[8~\x1b[2~\x1b[3~" +
                 "\x1b[1;5F\x1b[4;5~\x1b[1;5C\x1b[A\x1b[5~\x1bOP\x1b[[A" +
                 "\x1bx\xe9\x1b");
  using K = KeyCode;
  const std::vector<K> expected = {
      K::character, K::enter, K::enter, K::backspace, K::backspace, K::tab, K::ctrlC, K::other,
      K::left, K::right, K::home, K::end, K::left, K::right, K::home, K::end,
      K::home, K::home, K::end, K::end, K::insert, K::del,
      K::ctrlEnd, K::ctrlEnd, K::right, K::other, K::other, K::other, K::other,
      K::escape, K::character, K::character, K::escape};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(keyboard.readKey().code, expected[i]) << "key " << i;
  }
  // Hanging up only now lets the final lone ESC be decoded while the terminal is still open.
  terminal_.hangUp();  // the input ends
  EXPECT_EQ(keyboard.readKey().code, K::endOfInput);
}

TEST_F(KeyboardOnTerminal, CharactersCarryTheirCode) {
  Keyboard keyboard(kHost, terminal_.slave(), true);
  keyboard.enterRawMode();
  terminal_.type("z\x1bq\xe9");
  EXPECT_EQ(keyboard.readKey().character, 'z');
  EXPECT_EQ(keyboard.readKey().code, KeyCode::escape);
  EXPECT_EQ(keyboard.readKey().character, 'q');  // what followed the ESC
  // The code must come out unsigned: a sign-extended byte would be -23.
  EXPECT_EQ(keyboard.readKey().character, 0xE9);
}

TEST_F(KeyboardOnTerminal, RawModeIsGivenBackOnEveryWayOut) {
  {
    Keyboard keyboard(kHost, terminal_.slave(), true);
    keyboard.enterRawMode();
    EXPECT_FALSE(terminal_.canonical());
    keyboard.leaveRawMode();
    EXPECT_TRUE(terminal_.modeAsOpened());
    keyboard.enterRawMode();
  }  // the destructor
  EXPECT_TRUE(terminal_.modeAsOpened());

  Keyboard keyboard(kHost, terminal_.slave(), true);
  try {
    RawMode outer(keyboard);
    {
      // Raw mode is already on here, so this scope must leave it for the outer one to end.
      RawMode inner(keyboard);
    }
    EXPECT_FALSE(terminal_.canonical()) << "an inner scope left raw mode early";
    throw std::runtime_error("way out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(terminal_.modeAsOpened());
  // The keyboard is still alive, so unwinding through the outer scope restored the mode, not the
  // keyboard's destructor.
  EXPECT_FALSE(keyboard.isRaw());
}

}  // namespace
}  // namespace pelatone::dos
