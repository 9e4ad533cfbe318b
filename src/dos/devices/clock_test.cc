#include "dos/devices/clock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

// The host's time as the clock reads it: time() may take a coarser clock,
// which can still show the second before at a second's turn.
std::time_t hostNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

int secondOfDay(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(Clock, GivesTheHostLocalTime) {
  const int before = secondOfDay(hostNow());
  const DosTime now = Clock().now();
  const int after = secondOfDay(hostNow());
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
  const int shown = now.hours * 3600 + now.minutes * 60 + now.seconds;
  if (after >= before) {  // not across midnight
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, after);
  }
}

TEST(Clock, TestsCanFixTheTime) {
  Clock clock;
  clock.setSource([] { return DosTime{23, 59, 59, 60}; });
  EXPECT_EQ(clock.now().hundredths, 60);
  EXPECT_EQ(clock.now().hours, 23);
}

}  // namespace
}  // namespace pelatone::dos
