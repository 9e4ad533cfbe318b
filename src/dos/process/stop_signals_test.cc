// A signal that was ignored when the program started stays ignored; the
// others are caught.
#include "dos/process/stop_signals.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "support/caught_stop_signals.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::CaughtStopSignals;

TEST(DosStopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction before {};
  sigaction(SIGHUP, nullptr, &before);
  signal(SIGHUP, SIG_IGN);
  {
    CaughtStopSignals caught;
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace pelatone::dos
