// The asking forms with the keyboard on a pipe and the screen on a file:
// exact transcripts, as a redirected run shows them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "support/reply_pipe.h"
#include "support/screen_file.h"

namespace pelatone::console {
namespace {

// Runs the asking forms end to end and compares each byte they leave on the screen. Each call of
// consoleTyping builds a new keyboard and console over a fresh pipe, while the screen and its
// cursor live on through the test. A test with several cases therefore clears the transcript
// before each one.
class AskingFromPipe : public ::testing::Test {
 protected:
  /// The keyboard reads exactly `typed` and then meets the end of input.
  Console& consoleTyping(const std::string& typed) {
    // The console refers to the keyboard, and the keyboard was given the pipe's descriptor, so
    // both go before emplace replaces the pipe.
    console_.reset();
    keyboard_.reset();
    replies_.emplace(typed);
    keyboard_.emplace(host_, replies_->readFd(), false);
    // No error output is given, so writePrompt shows the prompts on the screen alone.
    console_.emplace(Devices{video_, *keyboard_, speaker_, interpreter_,
                             interrupts_, clock_});
    // The reference holds until the next call, which destroys this console.
    return *console_;
  }

  void clearTranscript() {
    // Output still held by the video would otherwise reach the file after the clearing and count
    // towards the next case.
    video_.flush();
    screen_.clear();
  }

  std::string transcript() {
    video_.flush();
    return screen_.contents();
  }

  // The order of the members matters: each is built from those above it, and console_, destroyed
  // first, refers to most of them.
  testing::ScreenFile screen_;
  std::optional<testing::ReplyPipe> replies_;
  dos::HostCalls host_;
  dos::DosFiles files_{host_};
  dos::Video video_{screen_.fd(), false};
  std::optional<dos::Keyboard> keyboard_;
  dos::Speaker speaker_;
  dos::CommandInterpreter interpreter_{files_, video_, ""};
  dos::Interrupts interrupts_{files_};
  dos::Clock clock_;
  std::optional<Console> console_;
};

const char kFormat[] = "Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:";
// The leading line end gives an empty line after a refused reply, but behind "Overflow" or "Type
// mismatch" it only ends the message's line.
const std::string kRedo = "\r\nRedo from start\r\n";

// An unquoted comma makes two fields and brings the question again; inside quotes it belongs to
// the one field. An empty reply is accepted as empty text.
TEST_F(AskingFromPipe, QuestionTakesOneTextField) {
  const struct {
    const char* typed;
    std::string answer;
    std::string shown;  // behind "prompt? " on the first line
  } cases[] = {
      {" w \n", "w", " w \r\n"},
      {"\"w,x\"\n", "w,x", "\"w,x\"\r\n"},
      {"Bell.Wav\r\n", "Bell.Wav", "Bell.Wav\r\n"},
      {"\n", "", "\r\n"},
      {"w,x\nv\n", "v", std::string("w,x\r\n") + kRedo + kFormat + "? v\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    clearTranscript();
    EXPECT_EQ(consoleTyping(c.typed).askQuestion(kFormat), c.answer);
    EXPECT_EQ(transcript(), std::string(kFormat) + "? " + c.shown);
  }
}

// &H5622 is 5*4096 + 6*256 + 2*16 + 2 = 22050. 1E39 lies beyond the largest single, about 3.4E38.
// Text that is no number is refused without a message of its own.
TEST_F(AskingFromPipe, NumberQuestionAsksAgainUntilOneNumber) {
  const struct {
    const char* typed;
    float answer;
    std::string shown;
  } cases[] = {
      {"\n", 0.0f, "\r\n"},
      {"&H5622\n", 22050.0f, "&H5622\r\n"},
      {"22 050\n", 22050.0f, "22 050\r\n"},
      {"22050 Hz\nfast\n8000\n", 8000.0f,
       "22050 Hz\r\n" + kRedo + "Speed? fast\r\n" + kRedo + "Speed? 8000\r\n"},
      {"1E39\n1\n", 1.0f, "1E39\r\n\r\nOverflow" + kRedo + "Speed? 1\r\n"},
      {"1.5%\n2\n", 2.0f, "1.5%\r\n\r\nType mismatch" + kRedo + "Speed? 2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    clearTranscript();
    EXPECT_EQ(consoleTyping(c.typed).askNumber("Speed"), c.answer);
    EXPECT_EQ(transcript(), "Speed? " + c.shown);
  }
}

TEST_F(AskingFromPipe, LineFormKeepsTheReplyAsTyped) {
  Console& console = consoleTyping(" a, \"b\" ,c \n");
  console.writeText("Column 1 ");
  EXPECT_EQ(console.askLine("Description:"), " a, \"b\" ,c ");
  EXPECT_EQ(transcript(), "Column 1 Description: a, \"b\" ,c \r\n");
}

TEST_F(AskingFromPipe, PromptStartsWhereTheCursorStands) {
  // No line-fit rule: a prompt that does not fit behind the text wraps.
  Console& console = consoleTyping("x\n");
  // 70 columns leave room for 10 of the prompt's 14 characters, so "ars:" starts the next row.
  const std::string before(70, '-');
  console.writeText(before);
  console.askQuestion("Fifteen chars:");
  EXPECT_EQ(transcript(), before + "Fifteen ch\r\nars:? x\r\n");
}

TEST_F(AskingFromPipe, ReplyLongerThan255CharactersRingsForEachExtra) {
  const std::string typed(258, 'k');
  Console& console = consoleTyping(typed + "\n");
  EXPECT_EQ(console.askLine(""), std::string(255, 'k'));
  // The echo wraps at 80 columns like typed text; each refused character
  // only sounds the bell.
  const std::string row(80, 'k');
  // 255 kept characters fill three rows of 80 and 15 of a fourth; the other 3 of the 258 give the
  // three bells.
  EXPECT_EQ(transcript(), row + "\r\n" + row + "\r\n" + row + "\r\n" +
                              std::string(15, 'k') + "\x07\x07\x07\r\n");
}

// In the later cases the first reply is refused, so the end of input is met on the second asking,
// inside the loop.
TEST_F(AskingFromPipe, EndOfInputEndsTheProgramInsteadOfAskingAgain) {
  const struct {
    const char* typed;
    std::function<void(Console&)> ask;
    std::string shown;
  } cases[] = {
      {"", [](Console& c) { c.askLine("Name:"); }, "Name:*Break*\r\n"},
      {"abc\n", [](Console& c) { c.askNumber("Size"); },
       "Size? abc\r\n" + kRedo + "Size? *Break*\r\n"},
      {"a,b\n", [](Console& c) { c.askQuestion("File"); },
       "File? a,b\r\n" + kRedo + "File? *Break*\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    clearTranscript();
    Console& console = consoleTyping(c.typed);
    try {
      c.ask(console);
      ADD_FAILURE() << "the question returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 130);
      EXPECT_FALSE(end.waitForKey);
    }
    EXPECT_EQ(transcript(), c.shown);
  }
}

}  // namespace
}  // namespace pelatone::console
