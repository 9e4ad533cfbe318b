/*
 * Drives askHeaderlessParameters with scripted replies and checks the screen text, the answers
 * kept in the job and the header bytes made from them. A nonzero speed or size in the job
 * suppresses its question, so each test presets the one it is not about. Every refused answer must
 * add one refusal message and one more question, which the tests count in the captured screen.
 */
#include "convert/headerless_format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/conversion_fixture.h"
#include "support/transcript.h"

namespace pelatone {
namespace {

using testing::ConversionFixture;
using testing::count;
using testing::sampleBytes;

// Shown on every call, even when nothing has to be asked.
const std::string report =
    "\r\nFile is bad or type is generic, corrupt, or not recognized!!!\r\n\r\n";
// Starts with \a because the beep comes before the blank line and the message.
const std::string speedRefused =
    "\a\r\nThis program only supports speeds between 256 and 65535 Hz!\r\n";
const std::string sizeRefused =
    "\a\r\nThis program only supports filesizes between 256 and 16777215 Bytes!\r\n";

// 200 and 100 lie below the ranges the questions enforce. They are taken all the same, since the
// ranges are tested only on typed answers.
TEST(HeaderlessParameters, GivenSpeedAndSizeAskNothing) {
  ConversionFixture f;  // no replies: a question would end the program
  f.job.speed = 200;
  f.job.size = 100;
  askHeaderlessParameters("RAW.DAT", f.header, f.job, f.console);
  EXPECT_EQ(f.screen(), report);
  EXPECT_EQ(f.header.rateLow, 0xC8);
  EXPECT_EQ(f.header.rateHigh, 0x00);
  EXPECT_EQ(f.header.sizeLow, 0x64);
  EXPECT_EQ(f.header.sizeMiddle, 0x00);
  EXPECT_EQ(f.header.sizeHigh, 0x00);
}

TEST(HeaderlessParameters, SpeedOutsideItsRangeIsRefusedAndAskedAgain) {
  struct Case {
    const char* replies;
    float speed;  // the answer taken, as given
    std::uint8_t rateLow, rateHigh;
    // How many replies are turned down before one is taken; the question then appears once more
    // than that.
    std::size_t refusals;
  } const cases[] = {
      {"256\n", 256, 0x00, 0x01, 0},
      {"65535\n", 65535, 0xFF, 0xFF, 0},
      {"255\n65536\n11025\n", 11025, 0x11, 0x2B, 2},
      {"255.9\n11025.5\n", 11025.5f, 0x12, 0x2B, 1},  // tested unrounded, then 11026
      {"\n0\n22050\n", 22050, 0x22, 0x56, 2},         // an empty reply is 0
  };
  // With the size preset, no listing and no size question can appear.
  for (const auto& c : cases) {
    ConversionFixture f(c.replies);
    f.job.size = 20000;
    askHeaderlessParameters("RAW.DAT", f.header, f.job, f.console);
    const std::string screen = f.screen();
    // The job keeps the fraction: 11025.5 stays in job.speed, while the header bytes are those of
    // 11026, 0x2B12.
    EXPECT_EQ(f.job.speed, c.speed) << c.replies;
    EXPECT_EQ(f.header.rateLow, c.rateLow) << c.replies;
    EXPECT_EQ(f.header.rateHigh, c.rateHigh) << c.replies;
    EXPECT_EQ(count(screen, speedRefused), c.refusals) << screen;
    EXPECT_EQ(count(screen, "What is the speed of the file in Hertz? "), c.refusals + 1);
    EXPECT_EQ(count(screen, "Directory of"), 0u) << "no listing before the speed";
  }
}

// Checks the order of the whole output, which the counts in the test above leave open: report,
// question, echoed reply, refusal, question again.
TEST(HeaderlessParameters, SpeedQuestionTranscript) {
  ConversionFixture f("255\n8000\n");
  f.job.size = 20000;
  askHeaderlessParameters("RAW.DAT", f.header, f.job, f.console);
  EXPECT_EQ(f.screen(), report + "What is the speed of the file in Hertz? 255\r\n" + speedRefused +
                            "What is the speed of the file in Hertz? 8000\r\n");
}

TEST(HeaderlessParameters, SizeOutsideItsRangeListsTheCopyAgainAndAsksAgain) {
  struct Case {
    const char* replies;
    float size;
    std::uint8_t sizeLow, sizeMiddle, sizeHigh;
    // 255 and 16777216 lie one outside each end of the range, so the third row is refused twice
    // before 100000, 0x0186A0, is taken.
    std::size_t refusals;
  } const cases[] = {
      {"256\n", 256, 0x00, 0x01, 0x00, 0},
      {"16777215\n", 16777215, 0xFF, 0xFF, 0xFF, 0},
      {"255\n16777216\n100000\n", 100000, 0xA0, 0x86, 0x01, 2},
  };
  for (const auto& c : cases) {
    ConversionFixture f(c.replies);
    // The file must exist for the listing to show it. Its 1234 bytes match none of the replies: an
    // answer is tested against the range, not against the real length.
    f.dir.write("RAW.DAT", sampleBytes(1234));
    f.job.speed = 11025;
    askHeaderlessParameters("RAW.DAT", f.header, f.job, f.console);
    const std::string screen = f.screen();
    EXPECT_EQ(f.job.size, c.size) << c.replies;
    EXPECT_EQ(f.header.sizeLow, c.sizeLow) << c.replies;
    EXPECT_EQ(f.header.sizeMiddle, c.sizeMiddle) << c.replies;
    EXPECT_EQ(f.header.sizeHigh, c.sizeHigh) << c.replies;
    EXPECT_EQ(count(screen, sizeRefused), c.refusals) << screen;
    // Each question stands behind a listing of the copy, which shows its length.
    EXPECT_EQ(count(screen, "Directory of"), c.refusals + 1) << screen;
    EXPECT_NE(screen.find("RAW      DAT       1234"), std::string::npos) << screen;
    EXPECT_EQ(count(screen, "What is the size of the file in bytes (See Above)? "),
              c.refusals + 1);
    // find gives the first hit of each, so this compares the first listing with the first
    // question.
    EXPECT_LT(screen.find("1234"), screen.find("What is the size"));
  }
}

}  // namespace
}  // namespace pelatone
