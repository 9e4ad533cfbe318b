// A wait for a key ends when a stop signal arrives.
#include "dos/devices/keyboard.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "dos/process/stop_signals.h"
#include "support/caught_stop_signals.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::CaughtStopSignals;

// Input that never comes: the write end of the pipe stays open.
TEST(DosStopSignals, AWaitForInputEndsWhenASignalArrives) {
  CaughtStopSignals caught;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  HostCalls host;
  Keyboard keyboard(host, fds[0], false);
  const pthread_t reader = pthread_self();
  std::thread sender([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(reader, SIGTERM);
  });
  EXPECT_FALSE(keyboard.readLine(255).has_value());
  sender.join();
  EXPECT_EQ(pendingStopSignal(), SIGTERM);
  // Once a signal has come, no wait begins.
  EXPECT_FALSE(keyboard.readLine(255).has_value());
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace pelatone::dos
