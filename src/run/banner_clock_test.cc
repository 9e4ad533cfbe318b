/*
 * Checks the 12-hour clock text at its edges: hour 0 stays 0, 12 stays 12, and 24 gives 24 - 12 =
 * 12 P.M.
 */
#include "run/banner_clock.h"

#include <gtest/gtest.h>

namespace pelatone {
namespace {

TEST(ClockText, TwelveHourForm) {
  struct Case {
    const char* time;
    const char* clock;
  } cases[] = {
      {"09:05:00", " 9:05 A.M."}, {"15:40:59", " 3:40 P.M."},
      {"12:30:00", " 12:30 P.M."}, {"23:59:00", " 11:59 P.M."},
      {"00:15:00", " 0:15 A.M."}, {"24:00:00", " 12:00 P.M."},
      {"11:00:00", " 11:00 A.M."},
  };
  for (const auto& c : cases) EXPECT_EQ(clockTextFrom(c.time), c.clock) << c.time;
}

}  // namespace
}  // namespace pelatone
