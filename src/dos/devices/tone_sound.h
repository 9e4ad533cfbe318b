// Where the speaker's tones are heard: the tone player hands each tone to
// it as the tone begins, and the sound keeps up behind the player's count.
#pragma once

#include <chrono>

namespace pelatone::dos {

class ToneSound {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~ToneSound() = default;
  /// A tone of `steps` steps has begun, right behind the one before.
  /// Returns at once, whatever the device does.
  virtual void begin(int frequency, int steps) = 0;
  /// Drops what has not been sent to the device yet.
  virtual void stop() = 0;
  /// Blocks until every tone begun has been heard, or until `deadline`;
  /// true when it was heard (or nothing can be).
  virtual bool drain(Clock::time_point deadline) = 0;
};

}  // namespace pelatone::dos
