#include "dos/speaker.h"

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

constexpr int kLongTone = 65535;  // about 112 seconds

TEST(Speaker, PlaysAQueueOfShortTonesOut) {
  Speaker speaker;
  EXPECT_TRUE(speaker.idle());
  for (int i = 0; i < 5; ++i) speaker.queue(1000, 1);
  speaker.queue(0, 2);  // a silent step pair
  EXPECT_FALSE(speaker.idle());
  speaker.waitIdle();
  EXPECT_TRUE(speaker.idle());
  EXPECT_EQ(speaker.waiting(), 0);
  EXPECT_EQ(speaker.stepsLeft(), 0);
}

TEST(Speaker, StopDropsThePlayingToneAndTheQueue) {
  Speaker speaker;
  for (int i = 0; i < 3; ++i) speaker.queue(440, kLongTone);
  // Returns once the player has taken the first tone.
  speaker.waitForRoom(2, kLongTone);
  EXPECT_EQ(speaker.waiting(), 2);
  EXPECT_GT(speaker.stepsLeft(), 1);
  EXPECT_FALSE(speaker.idle());

  speaker.stop();
  EXPECT_TRUE(speaker.idle());
  EXPECT_EQ(speaker.waiting(), 0);
  EXPECT_EQ(speaker.stepsLeft(), 0);
  speaker.waitIdle();  // returns at once

  // The player goes on with tones queued after a stop.
  speaker.queue(440, 1);
  speaker.waitIdle();
  EXPECT_TRUE(speaker.idle());
}

TEST(Speaker, DestroyedWhilePlaying) {
  Speaker speaker;
  speaker.queue(440, kLongTone);
  speaker.waitForRoom(0, kLongTone);
  EXPECT_FALSE(speaker.idle());
}  // the destructor must not wait for the tone

// Without timing no player runs, so a wait that counted on one would block
// for ever: every tone must be over at once.
TEST(Speaker, WithoutTimingEveryToneIsOverAtOnce) {
  Speaker speaker(ToneTiming::none);
  for (int i = 0; i < 3; ++i) speaker.queue(440, kLongTone);
  speaker.waitForRoom(0, 0);
  speaker.waitIdle();
  EXPECT_TRUE(speaker.idle());
  EXPECT_EQ(speaker.waiting(), 0);
  EXPECT_EQ(speaker.stepsLeft(), 0);
  speaker.stop();
  EXPECT_TRUE(speaker.idle());
}

}  // namespace
}  // namespace pelatone::dos
