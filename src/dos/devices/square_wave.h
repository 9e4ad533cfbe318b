// The speaker's sound as samples: the square wave that the PC timer gives
// on its channel 2. A tone of f Hz is driven with the divisor
// d = round(1193180 / f), so it sounds at 1193180 / d Hz. Tones follow each
// other in steps of 1/(18.2 x 32) s with no gap, and each begins where the
// wave stands, so a change of tone makes no click. A frequency of 0 is
// silence for its length.
#pragma once

#include <cstdint>
#include <vector>

namespace pelatone::dos {

class SquareWave {
 public:
  static constexpr int timerHz = 1193180;
  /// The length of a step, as the speaker's tones count it.
  static constexpr double stepSeconds = 1.0 / (18.2 * 32.0);

  SquareWave(int sampleRate, std::int16_t amplitude)
      : sampleRate_(sampleRate), amplitude_(amplitude) {}

  /// The frequency at which the timer sounds a tone of `frequency` Hz.
  static double soundingHz(int frequency);

  /// Appends one step of the tone to `samples`. Step boundaries fall on
  /// the sample nearest to where the steps so far end, so a long series
  /// does not drift.
  void appendStep(int frequency, std::vector<std::int16_t>& samples);

 private:
  int sampleRate_;
  std::int16_t amplitude_;
  long long steps_ = 0;    // steps appended so far
  long long samples_ = 0;  // samples appended so far
  double phase_ = 0.0;     // where the wave stands, in periods, from 0 to 1
};

}  // namespace pelatone::dos
