// The program's handlers for the stop signals installed in the test's own
// process for a scope, and the process's own handling given back after it.
#pragma once

#include <signal.h>

#include <array>
#include <iterator>

#include "dos/process/stop_signals.h"

namespace pelatone::testing {

class CaughtStopSignals {
 public:
  static constexpr std::array<int, 6> kSignals = {SIGINT, SIGTERM, SIGHUP,
                                                  SIGQUIT, SIGPIPE, SIGXFSZ};

  CaughtStopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &before_[i]);
    dos::catchHostSignals();
    dos::forgetStopSignal();
  }
  ~CaughtStopSignals() {
    dos::forgetStopSignal();
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &before_[i], nullptr);
  }
  CaughtStopSignals(const CaughtStopSignals&) = delete;
  CaughtStopSignals& operator=(const CaughtStopSignals&) = delete;

 private:
  std::array<struct sigaction, kSignals.size()> before_{};
};

}  // namespace pelatone::testing
