#include "dos/devices/speaker.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

// With too little address space left for a thread's stack, there is no
// player, and tones are dropped: nothing waits for them.
TEST(Speaker, WithoutAThreadTheRunGoesOnWithoutTones) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // The address space this process has mapped, in bytes.
  const auto mappedBytes = [] {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
  };
  // A stack larger than any that earlier threads left for reuse must be
  // mapped anew, and the limit leaves no room for it.
  pthread_attr_t defaults;
  ASSERT_EQ(::pthread_getattr_default_np(&defaults), 0);
  pthread_attr_t large;
  ::pthread_attr_init(&large);
  ::pthread_attr_setstacksize(&large, std::size_t{64} << 20);
  ASSERT_EQ(::pthread_setattr_default_np(&large), 0);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  const rlimit lowered{mappedBytes() + (std::size_t{16} << 20), before.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
  std::optional<Speaker> speaker;
  speaker.emplace();
  const bool player = speaker->hasPlayer();
  ::setrlimit(RLIMIT_AS, &before);
  ::pthread_setattr_default_np(&defaults);
  ::pthread_attr_destroy(&large);
  ::pthread_attr_destroy(&defaults);
  ASSERT_FALSE(player) << "the thread started: the limit did not bite";

  speaker->queue(1000, kLongTone);
  EXPECT_EQ(speaker->waiting(), 0);
  speaker->waitForRoom(0, 0);
  speaker->waitIdle();
  EXPECT_TRUE(speaker->idle());
  speaker.reset();  // nothing to join

  EXPECT_TRUE(Speaker().hasPlayer());
#endif
}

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

// A sound that records what the speaker hands it.
struct Record {
  std::mutex mutex;
  std::vector<std::pair<int, int>> begun;  // frequency, steps
  int stops = 0;
  std::vector<ToneSound::Clock::time_point> drainDeadlines;
};
class RecordedSound : public ToneSound {
 public:
  explicit RecordedSound(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  void begin(int frequency, int steps) override {
    std::lock_guard lock(record_->mutex);
    record_->begun.emplace_back(frequency, steps);
  }
  void stop() override {
    std::lock_guard lock(record_->mutex);
    ++record_->stops;
  }
  bool drain(Clock::time_point deadline) override {
    std::lock_guard lock(record_->mutex);
    record_->drainDeadlines.push_back(deadline);
    return true;
  }

 private:
  std::shared_ptr<Record> record_;
};

// Each tone reaches the sound in its order as it begins, a stop reaches it
// too, and the wait for the sound ends 250 ms after the series began.
TEST(Speaker, HandsEveryToneToItsSoundAndBoundsTheWaitForIt) {
  auto record = std::make_shared<Record>();
  Speaker speaker(ToneTiming::real, std::make_unique<RecordedSound>(record));
  const auto before = ToneSound::Clock::now();
  for (int i = 0; i < 5; ++i) {
    speaker.waitForRoom(1, 1);
    speaker.queue(1000 + 100 * i, 1 + i % 2);
  }
  speaker.waitHeard();
  const auto after = ToneSound::Clock::now();
  {
    std::lock_guard lock(record->mutex);
    const std::vector<std::pair<int, int>> expected{
        {1000, 1}, {1100, 2}, {1200, 1}, {1300, 2}, {1400, 1}};
    EXPECT_EQ(record->begun, expected);
    ASSERT_EQ(record->drainDeadlines.size(), 1u);
    EXPECT_GE(record->drainDeadlines[0], before + Speaker::longestHearing);
    EXPECT_LE(record->drainDeadlines[0], after + Speaker::longestHearing);
    EXPECT_EQ(record->stops, 0);
  }
  speaker.stop();
  std::lock_guard lock(record->mutex);
  EXPECT_EQ(record->stops, 1);
}

// Without timing nothing plays, so nothing reaches the sound either.
TEST(Speaker, WithoutTimingTheSoundHearsNothing) {
  auto record = std::make_shared<Record>();
  Speaker speaker(ToneTiming::none, std::make_unique<RecordedSound>(record));
  speaker.queue(1000, 1);
  speaker.waitHeard();
  speaker.stop();
  std::lock_guard lock(record->mutex);
  EXPECT_TRUE(record->begun.empty());
  EXPECT_TRUE(record->drainDeadlines.empty());
  EXPECT_EQ(record->stops, 0);
}

}  // namespace
}  // namespace pelatone::dos
