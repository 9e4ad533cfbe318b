// A screen whose keyboard is a terminal read a line at a time: the reply and
// its line end stand on the screen by the terminal's own echo.
#include <gtest/gtest.h>

#include <string>

#include "dos/devices/video.h"
#include "support/screen_file.h"

namespace pelatone::dos {
namespace {

struct EchoedScreen : ::testing::Test {
  std::string written() {
    video.flush();
    return file.contents();
  }
  pelatone::testing::ScreenFile file;
  Video video{file.fd(), false, true};
};

TEST_F(EchoedScreen, TheEchoedReplyGoesIntoTheModelAndItsLineEndIsNotWrittenAgain) {
  EXPECT_TRUE(video.echoShown());
  video.putText("Name: ", 0x07);
  video.echoedLine("bell.wav", 0x1E);
  EXPECT_EQ(video.characterAt(1, 7), 'b');
  EXPECT_EQ(video.attributeAt(1, 14), 0x1E);
  EXPECT_EQ(video.cursorColumn(), 15);
  video.lineEnd();  // the echo wrote this one
  video.lineEnd();
  video.putText("next", 0x07);
  EXPECT_EQ(written(), "Name: \r\nnext");
  EXPECT_EQ(video.cursorRow(), 3);
  EXPECT_EQ(video.cursorColumn(), 5);
}

TEST_F(EchoedScreen, TextOrAClearAfterTheEchoStartsOnTheLineTheTerminalIsOn) {
  video.putText("A? ", 0x07);
  video.echoedLine("yes", 0x07);
  video.putText("x", 0x07);  // no line end of its own: the echo ended the line
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.characterAt(2, 1), 'x');
  video.putText("\rB? ", 0x07);
  video.echoedLine("no", 0x07);
  video.clear(0x07);  // the open line was ended by the echo: nothing to end
  video.putText("y", 0x07);
  EXPECT_EQ(written(), "A? x\r\nB? y");
}

TEST_F(EchoedScreen, AnEchoedReplyOfAWholeLineWrapsAsTheTerminalDoes) {
  const std::string full(Video::columns, 'r');
  video.echoedLine(full + "st", 0x07);
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorColumn(), 3);
  video.lineEnd();
  video.putText("z", 0x07);
  EXPECT_EQ(video.characterAt(3, 1), 'z');
  EXPECT_EQ(written(), "z");
}

}  // namespace
}  // namespace pelatone::dos
