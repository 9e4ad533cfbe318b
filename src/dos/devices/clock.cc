/*
 * Reads the host's real-time clock as local time, cutting nanoseconds down to hundredths:
 * 999,999,999 gives 99.
 */
#include "dos/devices/clock.h"

#include <ctime>

namespace pelatone::dos {

DosTime Clock::hostNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return DosTime{local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace pelatone::dos
