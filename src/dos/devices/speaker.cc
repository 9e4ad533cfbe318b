#include "dos/devices/speaker.h"

#include <algorithm>
#include <chrono>

#include "dos/devices/quiet_thread.h"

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
}  // namespace

Speaker::Speaker(ToneTiming timing, std::unique_ptr<ToneSound> sound)
    : sound_(timing == ToneTiming::real ? std::move(sound) : nullptr),
      thread_(timing == ToneTiming::real ? threadWithoutSignals([this] { play(); })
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
  if (sound_) sound_->stop();
  // An idle player has nothing to drop and nobody waits for it.
  if (wasBusy) changed_.notify_all();
}

void Speaker::waitIdle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return quit_ || (!playing_ && queue_.empty()); });
}

void Speaker::waitHeard() const {
  waitIdle();
  if (!sound_) return;
  Clock::time_point start;
  {
    std::lock_guard lock(mutex_);
    start = seriesStart_;
  }
  sound_->drain(std::max(start + longestHearing, Clock::now()));
}

void Speaker::waitForRoom(int maxWaiting, int maxStepsLeft) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return quit_ || (static_cast<int>(queue_.size()) <= maxWaiting &&
                     stepsLeft_ <= maxStepsLeft);
  });
}

// The player: takes tones from the queue, hands each to the sound as it
// begins and counts its steps down, one step every stepSeconds. Tones that
// follow each other without the queue running dry play back to back on one
// time line.
void Speaker::play() {
  std::unique_lock lock(mutex_);
  Clock::time_point start;
  long long stepsPlayed = 0;
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    if (!playing_) {
      start = Clock::now();
      seriesStart_ = start;
      stepsPlayed = 0;
      playing_ = true;
    }
    const Tone tone = queue_.front();
    queue_.pop_front();
    if (sound_) sound_->begin(tone.frequency, tone.steps);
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
