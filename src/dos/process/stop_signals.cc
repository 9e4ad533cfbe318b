#include "dos/process/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace pelatone::dos {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile std::sig_atomic_t pending = 0;
// The pipe that wakes a wait for input: [0] is polled, [1] written by the handler.
int wakeUp[2] = {-1, -1};

// Only async-signal-safe work: a store and a write that never blocks.
extern "C" void noteStopSignal(int signal) {
  const int savedErrno = errno;
  if (pending == 0) pending = signal;
  if (wakeUp[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
  }
  errno = savedErrno;
}

bool openWakeUpPipe() {
  if (wakeUp[0] >= 0) return true;
  if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) == 0) return true;
  wakeUp[0] = wakeUp[1] = -1;
  return false;
}

}  // namespace

void catchHostSignals() {
  openWakeUpPipe();
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or write the signal interrupts returns, so that a
  // wait for a key or for a full pipe ends at once.
  action.sa_flags = 0;
  for (int signal : kStopSignals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

int pendingStopSignal() { return pending; }

int stopSignalDescriptor() { return wakeUp[0]; }

void forgetStopSignal() {
  pending = 0;
  char bytes[64];
  if (wakeUp[0] >= 0) {
    while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace pelatone::dos
