#include "dos/process/host_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pelatone::dos {
namespace {

int plainTries = 0;

// A stand-in that keeps no state is called as a plain function, one that
// does through std::function; either way a call a signal interrupts is
// made again, a failure of another kind is passed on, and an interrupted
// close counts as done.
TEST(HostCalls, EveryKindOfStandInIsRetriedAsTheRealCallIs) {
  HostCalls host;
  plainTries = 0;
  host.unlink = [](const char*) {
    errno = ++plainTries < 3 ? EINTR : ENOENT;
    return -1;
  };
  EXPECT_EQ(host.unlink("gone"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(plainTries, 3);

  int tries = 0;
  host.rename = [&tries](const char*, const char*) {
    if (++tries < 3) {
      errno = EINTR;
      return -1;
    }
    return 0;
  };
  EXPECT_EQ(host.rename("from", "to"), 0);
  EXPECT_EQ(tries, 3);

  host.close = [](int) {
    errno = EINTR;
    return -1;
  };
  EXPECT_EQ(host.close(-1), 0);
  int closed = 0;
  host.close = [&closed](int fd) {
    closed = fd;
    errno = EBADF;
    return -1;
  };
  EXPECT_EQ(host.close(7), -1);
  EXPECT_EQ(closed, 7);
}

}  // namespace
}  // namespace pelatone::dos
