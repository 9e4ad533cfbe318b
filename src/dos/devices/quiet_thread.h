// A thread that takes no signal: the host's signals go to the program's own
// thread, whose waits for input they must end.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace pelatone::dos {

/// Starts `body` on a thread with every signal blocked; no thread (not
/// joinable) when the host cannot start one.
template <typename Body>
std::thread threadWithoutSignals(Body body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace pelatone::dos
