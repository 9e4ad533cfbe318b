#include "dos/devices/square_wave.h"

#include <cmath>

namespace pelatone::dos {

namespace {
// The integral of the wave (+1 for the first half of a period, -1 for the
// second) from the start of a period to `phase` periods into it. Over a
// whole period it is 0, so this holds for any point of the wave.
double rise(double phase) { return phase < 0.5 ? phase : 1.0 - phase; }
}  // namespace

double SquareWave::soundingHz(int frequency) {
  const double divisor = std::nearbyint(static_cast<double>(timerHz) / frequency);
  return timerHz / divisor;
}

void SquareWave::appendStep(int frequency, std::vector<std::int16_t>& samples) {
  ++steps_;
  const auto end = std::llround(static_cast<double>(steps_) * stepSeconds * sampleRate_);
  const long long count = end - samples_;
  samples_ = end;
  if (frequency == 0) {
    samples.insert(samples.end(), static_cast<std::size_t>(count), std::int16_t{0});
    return;
  }
  // Each sample is the mean of the wave over its own span of time, so an
  // edge between two samples is kept as the fraction of the sample on either
  // side of it rather than moved to a sample boundary.
  const double periodsPerSample = soundingHz(frequency) / sampleRate_;
  for (long long i = 0; i < count; ++i) {
    const double next = phase_ + periodsPerSample;
    const double mean = (rise(next - std::floor(next)) - rise(phase_)) / periodsPerSample;
    samples.push_back(static_cast<std::int16_t>(std::lround(amplitude_ * mean)));
    phase_ = next - std::floor(next);
  }
}

}  // namespace pelatone::dos
