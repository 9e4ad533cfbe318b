// The tone player: a background thread that plays a queue of tones, each a
// number of steps of 1/32 clock tick (about 1.7 ms), back to back. Each tone
// is handed, as it begins, to the sound that makes it heard (an audio
// device); a speaker with no sound counts the steps in silence. A speaker
// made without timing starts no thread, and when the host cannot start the
// thread (too little address space for its stack) the run goes on without
// tones: either way each tone is over as soon as it is queued.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "dos/devices/square_wave.h"
#include "dos/devices/tone_sound.h"

namespace pelatone::dos {

/// Whether tones take their time (a player thread counts their steps out)
/// or none (no thread; every wait for the speaker returns at once).
enum class ToneTiming { real, none };

class Speaker {
 public:
  /// One step: 1/32 of a clock tick of 1/18.2 s.
  static constexpr double stepSeconds = SquareWave::stepSeconds;

  /// How long after a series of tones began its sound is waited for at
  /// most (waitHeard): the chime's 106 ms and the device's own delay.
  static constexpr std::chrono::milliseconds longestHearing{250};

  explicit Speaker(ToneTiming timing = ToneTiming::real,
                   std::unique_ptr<ToneSound> sound = nullptr);
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker();

  /// Adds a tone to the queue and starts the player when it is idle; drops
  /// it when there is no player.
  void queue(int frequency, int steps);
  /// False when the player's thread could not be started.
  bool hasPlayer() const { return thread_.joinable(); }
  /// Tones waiting behind the one that plays.
  int waiting() const;
  /// Steps left of the tone that plays (0 when idle).
  int stepsLeft() const;
  bool idle() const;
  /// Stops the tone that plays and empties the queue.
  void stop();
  /// Blocks until the queue has played out.
  void waitIdle() const;
  /// Blocks until the queue has played out and its sound has been heard,
  /// but not beyond `longestHearing` from the start of the series.
  void waitHeard() const;
  /// Blocks until at most `maxWaiting` tones wait and the tone that plays
  /// has at most `maxStepsLeft` steps left.
  void waitForRoom(int maxWaiting, int maxStepsLeft) const;

 private:
  void play();

  struct Tone {
    int frequency;
    int steps;
  };
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Tone> queue_;
  int stepsLeft_ = 0;
  bool playing_ = false;
  bool quit_ = false;
  unsigned stops_ = 0;  // counts stop() calls, so the player drops its tone
  std::chrono::steady_clock::time_point seriesStart_;  // when the player last left Idle
  std::unique_ptr<ToneSound> sound_;
  std::thread thread_;
};

}  // namespace pelatone::dos
