// The console's output, screen, tone and DOS services on a console whose
// standard output is a file, as when the program's output is redirected.
#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "console/tone_steps.h"
#include "errors/dos_failure_codes.h"
#include "support/console_fixture.h"
#include "support/raised_code.h"

namespace pelatone::console {
namespace {

class ConsoleOnFile : public ::testing::Test {
 protected:
  std::string written() { return f.screen(); }

  /// What has reached the file, without flushing the screen first.
  std::string delivered() { return f.screenFile.contents(); }

  static void expectFailure(int code, const std::function<void()>& call,
                            const std::string& what) {
    EXPECT_EQ(testing::raisedCode(call), code) << what;
  }

  testing::ConsoleFixture f;
};

TEST_F(ConsoleOnFile, NumberStandsWithOneBlankOnEachSide) {
  f.console.writeText("The file was sampled at");
  f.console.writeNumber(22050.0f, false);
  f.console.writeLine("Hz.");
  f.console.writeText("Sizes:");
  f.console.writeNumber(53, false);
  f.console.writeNumber(-7, true);
  f.console.writeNumber(1.5e-8f, true);
  EXPECT_EQ(written(),
            "The file was sampled at 22050 Hz.\r\n"
            "Sizes: 53 -7 \r\n"
            " 1.5E-08 \r\n");
}

TEST_F(ConsoleOnFile, LineFitRule) {
  const struct {
    int before;  // characters already on the line
    int length;  // of the text written
    const char* what;
    bool lineEndFirst;
  } cases[] = {
      {14, 73, "73 characters at column 15", true},
      {0, 73, "73 characters at column 1", false},
      {7, 73, "exactly the columns left", false},
      {7, 74, "one more than the columns left", true},
      {0, 100, "longer than a line at column 1", false},
      {1, 256, "256 characters at column 2", true},
      {0, 300, "300 characters at column 1", false},
      {40, 0, "an empty text", false},
  };
  const int nowhere = ::open("/dev/null", O_WRONLY);
  for (const auto& c : cases) {
    dos::Video video(nowhere, false);
    Console console(Devices{video, f.keyboard, f.speaker, f.interpreter, f.interrupts, f.clock});
    const std::string before(static_cast<std::size_t>(c.before), 'b');
    const std::string text(static_cast<std::size_t>(c.length), 't');
    console.writeText(before);
    console.writeText(text);

    // The text begins at column 1 of the next line after a line end, else
    // behind what stands; every 80 characters wrap.
    const std::string screen = c.lineEndFirst ? text : before + text;
    const int startRow = c.lineEndFirst ? 2 : 1;
    const int cells = static_cast<int>(screen.size());
    EXPECT_EQ(video.cursorRow(), startRow + cells / dos::Video::columns) << c.what;
    EXPECT_EQ(video.cursorColumn(), cells % dos::Video::columns + 1) << c.what;
  }
  ::close(nowhere);
}

TEST_F(ConsoleOnFile, TranscriptOfFitsWrapsAndLineEnds) {
  const std::string text73(73, 'x');
  const std::string text100(100, 'y');
  f.console.writeText("fourteen chars");
  f.console.writeLine(text73);
  f.console.writeLine(text100);
  f.console.writeLine(std::string(80, 'z'));  // a full line: no empty line after it
  f.console.writeLine();                      // at column 1: an empty line
  f.console.writeText("open");
  f.console.writeLine();                      // ends the open line
  f.console.writeLine("ab\rcd");              // a carriage return ends the line
  f.console.writeText(std::string(75, 'n'));
  f.console.writeNumber(22050, false);        // 7 characters do not fit in 5
  EXPECT_EQ(written(), "fourteen chars\r\n" + text73 + "\r\n" + std::string(80, 'y') +
                           "\r\n" + std::string(20, 'y') + "\r\n" + std::string(80, 'z') +
                           "\r\n\r\nopen\r\nab\r\ncd\r\n" + std::string(75, 'n') +
                           "\r\n 22050 ");
  EXPECT_EQ(written().find('\x1b'), std::string::npos);
}

TEST_F(ConsoleOnFile, BeepAndClearScreen) {
  f.console.writeText("before");
  f.console.beep();
  f.console.setColours(14, 4);
  f.console.clearScreen();  // a file is not cleared, the open line is ended
  f.console.clearScreen();  // nothing open: nothing written
  f.console.writeText("after");
  EXPECT_EQ(written(), "before\x07\r\nafter");
  EXPECT_EQ(f.console.cursorRow(), 1);
  EXPECT_EQ(f.console.cursorColumn(), 6);
  EXPECT_EQ(f.console.attributeAt(25, 80), 0x4E);
}

TEST_F(ConsoleOnFile, ColoursAndTheAttributeOfOutput) {
  const struct {
    int foreground, background, attribute;
  } cases[] = {
      {7, 0, 0x07}, {15, 1, 0x1F}, {0, 1, 0x10}, {14, 4, 0x4E},
      {15, 9, 0x1F},   // a bright background loses its bright bit
      {31, 1, 0x9F},   // a foreground of 16 or more blinks
      {16, 15, 0xF0},
  };
  int column = 1;
  for (const auto& c : cases) {
    f.console.setColours(c.foreground, c.background);
    EXPECT_EQ(f.console.outputAttribute(), c.attribute);
    f.console.writeText("x");
    EXPECT_EQ(f.console.attributeAt(1, column), c.attribute) << column;
    ++column;
  }
  EXPECT_EQ(written().find('\x1b'), std::string::npos);
}

TEST_F(ConsoleOnFile, RangesOfTheScreenQueries) {
  const struct {
    std::function<void(Console&)> call;
    const char* what;
  } cases[] = {
      {[](Console& c) { c.setColours(32, 0); }, "foreground 32"},
      {[](Console& c) { c.setColours(-1, 0); }, "foreground -1"},
      {[](Console& c) { c.setColours(0, 16); }, "background 16"},
      {[](Console& c) { c.setColours(0, -1); }, "background -1"},
      {[](Console& c) { c.attributeAt(0, 1); }, "row 0"},
      {[](Console& c) { c.attributeAt(26, 1); }, "row 26"},
      {[](Console& c) { c.attributeAt(1, 0); }, "column 0"},
      {[](Console& c) { c.attributeAt(1, 81); }, "column 81"},
  };
  for (const auto& c : cases) expectFailure(5, [&] { c.call(f.console); }, c.what);
  EXPECT_EQ(f.console.attributeAt(25, 80), 0x07);
  EXPECT_EQ(f.console.outputAttribute(), 0x07);  // nothing set by a bad call
}

TEST_F(ConsoleOnFile, CursorWaitingBeyondTheEdgeReportsTheNextLine) {
  f.console.writeText(std::string(80, 'w'));
  EXPECT_EQ(f.console.cursorRow(), 2);
  EXPECT_EQ(f.console.cursorColumn(), 1);
  f.console.writeText("next");  // column 1: no line end of the fit rule
  EXPECT_EQ(written(), std::string(80, 'w') + "\r\nnext");
}

TEST(ToneSteps, DurationInTicksToSteps) {
  const struct {
    double ticks;
    int steps;
  } cases[] = {
      {0.03, 1},      // n = 1
      {0.02, 0},      // n = 0.44 rounds to 0
      {1.0, 33},      // n = 22
      {0.25, 9},      // n = 5.5, ties to 6
      {0.75, 24},     // n = 16.5, ties to 16
      {1000.0, 33000},
      {2000.0, 65535},  // n + n div 2 is cut to 65535
      {65535.0, 65535}, // n itself is cut to 65535
  };
  for (const auto& c : cases) EXPECT_EQ(toneSteps(c.ticks), c.steps) << c.ticks;
}

// Tones that playTone refuses with failure 5.
const struct {
  int frequency;
  float duration;
} kRefusedTones[] = {
    {30, 1.0f}, {1, 1.0f}, {36, 1.0f}, {-1, 1.0f}, {32768, 1.0f},
    {1000, -1.0f}, {1000, -0.01f}, {1000, 65536.0f},
    {1000, 65535.5f},  // rounds to 65536 ticks
};

TEST_F(ConsoleOnFile, PlayToneRanges) {
  for (const auto& c : kRefusedTones) {
    expectFailure(5, [&] { f.console.playTone(c.frequency, c.duration); },
                  std::to_string(c.frequency) + " Hz, " + std::to_string(c.duration));
  }
  EXPECT_TRUE(f.speaker.idle());

  f.console.playTone(37, 0.03f);
  f.console.playTone(0, 0.03f);  // a silent step
  f.console.playTone(32767, 0.03f);
  f.speaker.waitIdle();

  // A duration of 0 stops the tone that plays and queues nothing.
  f.console.playTone(1000, 65535.0f);
  EXPECT_FALSE(f.speaker.idle());
  f.console.playTone(30, 0.0f);  // no frequency check for a stop
  EXPECT_TRUE(f.speaker.idle());
  EXPECT_EQ(f.speaker.waiting(), 0);
}

// Where nothing can be heard the speaker has no timing: playTone still
// refuses what it refuses, but a tone of an hour, the wait for the tones and
// the bell's wait for the speaker all return at once.
TEST_F(ConsoleOnFile, WhereNothingIsHeardPlayToneChecksAndNothingWaits) {
  dos::Speaker silent(dos::ToneTiming::none);
  Console console(Devices{f.video, f.keyboard, silent, f.interpreter, f.interrupts, f.clock});
  for (const auto& c : kRefusedTones) {
    expectFailure(5, [&] { console.playTone(c.frequency, c.duration); },
                  std::to_string(c.frequency) + " Hz, " + std::to_string(c.duration));
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) console.playTone(1000, 65535.0f);
  console.waitForTones();
  console.beep();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_TRUE(silent.idle());
  EXPECT_EQ(silent.waiting(), 0);
  EXPECT_EQ(written(), "\x07");
}

// Both waits for the speaker are held up by a tone of an hour until the
// text has been seen in the file; only then is the tone stopped.
TEST_F(ConsoleOnFile, WhatWasWrittenReachesTheHostBeforeEveryWaitForTheSpeaker) {
  const std::function<void()> waits[] = {
      [&] { f.console.beep(); },
      [&] { f.console.playTone(1000, 0.03f); },
  };
  std::string expected;
  for (const auto& wait : waits) {
    f.console.playTone(1000, 65535.0f);
    f.console.writeText("line before the wait");
    expected += "line before the wait";
    std::thread waiting(wait);
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
      seen = delivered().starts_with(expected);
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen) << delivered();
    f.console.stopTones();
    waiting.join();
    f.console.stopTones();
    expected = written();
  }
  EXPECT_EQ(expected, "line before the wait\x07line before the wait");
}

TEST_F(ConsoleOnFile, TimeOfDayRoundsTheSeconds) {
  const struct {
    dos::DosTime time;
    const char* text;
  } cases[] = {
      {{9, 5, 7, 50}, "09:05:08"},   {{9, 5, 7, 49}, "09:05:07"},
      {{23, 59, 59, 60}, "24:00:00"}, {{23, 59, 59, 49}, "23:59:59"},
      {{0, 0, 0, 0}, "00:00:00"},    {{12, 30, 59, 99}, "12:31:00"},
      {{15, 59, 59, 50}, "16:00:00"},
  };
  for (const auto& c : cases) {
    f.clock.setSource([&] { return c.time; });
    EXPECT_EQ(f.console.timeOfDay(), c.text);
  }
}

TEST_F(ConsoleOnFile, CallInterruptOutsideTheNumbersRaisesNothing) {
  for (const int bad : {256, -1, 1000}) {
    int number = bad;
    dos::RegisterRecord in;
    in.ax = 0x1A00;
    dos::RegisterRecord out;
    out.ax = 0x1234;
    out.flags = 0x0041;
    auto data = std::make_unique<dos::DataSegment>();
    f.console.callInterrupt(number, in, out, *data);
    EXPECT_EQ(number, -1) << bad;
    EXPECT_EQ(out.ax, 0x1234);
    EXPECT_EQ(out.flags, 0x0041);
  }
}

TEST_F(ConsoleOnFile, CallInterruptLoadsTheFlagsWithoutTrapAndInterruptBits) {
  int number = 0x21;
  dos::RegisterRecord in;
  in.ax = 0x1A00;  // set the transfer area: carry and the rest come back as loaded
  in.dx = 0x0200;
  in.flags = -1;   // every bit set
  dos::RegisterRecord out;
  auto data = std::make_unique<dos::DataSegment>();
  f.console.callInterrupt(number, in, out, *data);
  EXPECT_EQ(number, 0x21);
  EXPECT_EQ(out.flags, 0x0FD5);
  EXPECT_EQ(out.dx, 0x0200);
}

TEST_F(ConsoleOnFile, RunCommand) {
  // What was written stands before what the command writes.
  f.console.writeText("Copying...");
  const dos::CommandOutcome outcome = f.console.runCommand(std::string(124, 'q'));
  EXPECT_EQ(outcome.start, dos::CommandOutcome::Start::started);
  EXPECT_EQ(written().rfind("Copying...", 0), 0u);
  EXPECT_GT(written().size(), std::string("Copying...").size());

  dos::CommandInterpreter missing(f.files, f.video, "/nonexistent/interpreter");
  Console console(Devices{f.video, f.keyboard, f.speaker, missing, f.interrupts, f.clock});
  expectFailure(5, [&] { console.runCommand("dir x"); }, "interpreter that cannot start");

  // A command of any length runs: this one is refused by the interpreter
  // for its own reason, after it was handed over whole.
  const dos::CommandOutcome longCommand = f.console.runCommand("copy " + std::string(400, 'a'));
  EXPECT_EQ(longCommand.start, dos::CommandOutcome::Start::started);
  EXPECT_EQ(failureCodeFor(longCommand.failure), 52);
}

}  // namespace
}  // namespace pelatone::console
