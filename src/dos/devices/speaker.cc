#include "dos/devices/speaker.h"

#include <signal.h>

#include <chrono>
#include <system_error>

namespace pelatone::dos {

namespace {
using Clock = std::chrono::steady_clock;

// The moment at which step number `step` (counted from 0) of a run of
// back-to-back tones ends, computed from the start of the run so that
// rounding never adds up into drift.
Clock::time_point stepEnd(Clock::time_point start, long long step) {
  const std::chrono::duration<double> elapsed(static_cast<double>(step + 1) *
                                              Speaker::stepSeconds);
  return start + std::chrono::duration_cast<Clock::duration>(elapsed);
}
// A thread that takes no signal: the host's signals go to the program's own
// thread, whose waits for input they must end. No thread when the host
// cannot start one.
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
}  // namespace

Speaker::Speaker(ToneTiming timing)
    : thread_(timing == ToneTiming::real ? threadWithoutSignals([this] { play(); })
                                         : std::thread()) {}

Speaker::~Speaker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Speaker::queue(int frequency, int steps) {
  // Nobody would play it, and a wait for room would never end.
  if (!hasPlayer()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Tone{frequency, steps});
  }
  changed_.notify_all();
}

int Speaker::waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

int Speaker::stepsLeft() const {
  std::lock_guard lock(mutex_);
  return stepsLeft_;
}

bool Speaker::idle() const {
  std::lock_guard lock(mutex_);
  return !playing_ && queue_.empty();
}

void Speaker::stop() {
  bool wasBusy = false;
  {
    std::lock_guard lock(mutex_);
    wasBusy = playing_ || !queue_.empty();
    queue_.clear();
    stepsLeft_ = 0;
    playing_ = false;
    ++stops_;
  }
  // An idle player has nothing to drop and nobody waits for it.
  if (wasBusy) changed_.notify_all();
}

void Speaker::waitIdle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return quit_ || (!playing_ && queue_.empty()); });
}

void Speaker::waitForRoom(int maxWaiting, int maxStepsLeft) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return quit_ || (static_cast<int>(queue_.size()) <= maxWaiting &&
                     stepsLeft_ <= maxStepsLeft);
  });
}

// The player: takes tones from the queue and counts their steps down, one
// step every stepSeconds. The host has no speaker, so the frequency is not
// sounded; only the timing is kept. Tones that follow each other without the
// queue running dry play back to back on one time line.
void Speaker::play() {
  std::unique_lock lock(mutex_);
  Clock::time_point start;
  long long stepsPlayed = 0;
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    if (!playing_) {
      start = Clock::now();
      stepsPlayed = 0;
      playing_ = true;
    }
    const Tone tone = queue_.front();
    queue_.pop_front();
    stepsLeft_ = tone.steps;
    const unsigned stopsBefore = stops_;
    changed_.notify_all();
    bool interrupted = false;
    while (stepsLeft_ > 0) {
      interrupted = changed_.wait_until(lock, stepEnd(start, stepsPlayed), [&] {
        return quit_ || stops_ != stopsBefore;
      });
      if (interrupted) break;
      ++stepsPlayed;
      --stepsLeft_;
      changed_.notify_all();
    }
    if (quit_) return;
    if (!interrupted && queue_.empty()) {
      playing_ = false;
      changed_.notify_all();
    }
  }
}

}  // namespace pelatone::dos
