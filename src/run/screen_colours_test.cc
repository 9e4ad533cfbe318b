/*
 * Sets cell attributes on a console fixture, runs keepScreenColours and compares the attribute
 * that the console then writes with.
 */
#include "run/screen_colours.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace pelatone {
namespace {

using testing::ConsoleFixture;

TEST(KeepScreenColours, ColoursOfTheCellAtTheCursor) {
  struct Case {
    int attribute, output;
  } cases[] = {
      {0x07, 0x07}, {0x1F, 0x1F}, {0x10, 0x10}, {0x4E, 0x4E},
      {0x9F, 0x1F},  // blink bit: background 9 shows as 1, no blinking
      {0x00, 0x00},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case keeps the colours set by one case out of the next.
    ConsoleFixture f;
    f.video.setCell(1, 1, ' ', static_cast<std::uint8_t>(c.attribute));
    keepScreenColours(f.console);
    EXPECT_EQ(f.console.outputAttribute(), c.output) << c.attribute;
  }
}

TEST(KeepScreenColours, RowTwentyFourReadsTheRowAbove) {
  ConsoleFixture f;
  f.video.setCursor(24, 5);
  f.video.setCell(23, 5, ' ', 0x1E);
  // 0x4F on row 24 itself would come out here if the row were not moved up to 23.
  f.video.setCell(24, 5, ' ', 0x4F);
  keepScreenColours(f.console);
  EXPECT_EQ(f.console.outputAttribute(), 0x1E);

  f.video.setCursor(25, 5);
  f.video.setCell(25, 5, ' ', 0x4F);
  keepScreenColours(f.console);
  EXPECT_EQ(f.console.outputAttribute(), 0x4F);
}

}  // namespace
}  // namespace pelatone
