#include "dos/devices/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace pelatone::dos {
namespace {

constexpr int kRate = 48000;
constexpr std::int16_t kAmplitude = 8000;

// Where the wave changes sign, in samples from the start (sample i spans
// i to i + 1). A sample that holds an edge is the mean of the two levels
// around it, which tells where in the sample the edge lies.
std::vector<double> edgesOf(const std::vector<std::int16_t>& samples) {
  std::vector<double> edges;
  int level = samples.empty() ? 0 : (samples[0] > 0 ? 1 : -1);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = static_cast<double>(samples[i]) / kAmplitude;
    if (std::abs(v - level) < 1e-3) continue;
    // The part of the sample still at the old level.
    const double before = (1.0 + level * v) / 2.0;
    edges.push_back(static_cast<double>(i) + before);
    level = -level;
  }
  return edges;
}

// The frequency the edges between `from` and `to` (samples) show.
double frequencyBetween(const std::vector<double>& edges, double from, double to) {
  std::vector<double> inside;
  for (double e : edges)
    if (e > from && e < to) inside.push_back(e);
  if (inside.size() < 2) return 0.0;
  const double halfPeriod =
      (inside.back() - inside.front()) / static_cast<double>(inside.size() - 1);
  return kRate / (2.0 * halfPeriod);
}

TEST(SquareWave, TheTimerSoundsTheRoundedDivisor) {
  struct Case {
    int frequency;
    int divisor;
  };
  const Case cases[] = {{1000, 1193}, {5000, 239}, {4900, 244}, {37, 32248}, {32767, 36},
                        {440, 2712}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(SquareWave::soundingHz(c.frequency), 1193180.0 / c.divisor) << c.frequency;
}

// Steps of 1/582.4 s are 82.4 samples at 48 kHz: each is 82 or 83 long and
// the series keeps to the exact time line.
TEST(SquareWave, StepsKeepTheirTimeLineWithoutDrift) {
  SquareWave wave(kRate, kAmplitude);
  std::vector<std::int16_t> samples;
  for (int step = 1; step <= 6200; ++step) {
    const std::size_t before = samples.size();
    wave.appendStep(step % 2 ? 1000 : 0, samples);
    const std::size_t length = samples.size() - before;
    ASSERT_TRUE(length == 82 || length == 83) << step << ": " << length;
    ASSERT_EQ(static_cast<double>(samples.size()),
              std::round(step * SquareWave::stepSeconds * kRate))
        << step;
  }
}

// A tone sounds at the timer's frequency, and a change of tone starts where
// the wave stands: the half period across the change is no shorter than the
// shorter of the two tones' half periods (a restarted wave would cut it).
TEST(SquareWave, TonesFollowEachOtherWithoutAClick) {
  const int tones[] = {1000, 5000, 4900, 1200, 3700, 1000};
  SquareWave wave(kRate, kAmplitude);
  std::vector<std::int16_t> samples;
  std::vector<double> boundaries{0.0};
  for (int frequency : tones) {
    for (int step = 0; step < 4; ++step) wave.appendStep(frequency, samples);
    boundaries.push_back(static_cast<double>(samples.size()));
  }
  for (std::int16_t s : samples) ASSERT_LE(std::abs(s), kAmplitude);
  const auto edges = edgesOf(samples);
  ASSERT_GT(edges.size(), 100u) << "no wave was found";
  for (std::size_t t = 0; t < std::size(tones); ++t) {
    const double hz = frequencyBetween(edges, boundaries[t], boundaries[t + 1]);
    EXPECT_NEAR(hz, SquareWave::soundingHz(tones[t]), 0.5) << "tone " << t;
  }
  for (std::size_t t = 1; t < std::size(tones); ++t) {
    double last = 0.0;
    double first = 0.0;
    for (double e : edges) {
      if (e < boundaries[t]) last = e;
      if (e >= boundaries[t]) {
        first = e;
        break;
      }
    }
    const double halfBefore = kRate / (2.0 * SquareWave::soundingHz(tones[t - 1]));
    const double halfAfter = kRate / (2.0 * SquareWave::soundingHz(tones[t]));
    EXPECT_GE(first - last, std::min(halfBefore, halfAfter) - 0.01) << "tone " << t;
    EXPECT_LE(first - last, std::max(halfBefore, halfAfter) + 0.01) << "tone " << t;
  }
}

// Silence is silence for its steps, and the wave goes on after it from where
// it stood before it.
TEST(SquareWave, AFrequencyOfZeroIsSilence) {
  SquareWave wave(kRate, kAmplitude);
  std::vector<std::int16_t> samples;
  wave.appendStep(1000, samples);
  const std::size_t soundEnd = samples.size();
  for (int step = 0; step < 3; ++step) wave.appendStep(0, samples);
  const std::size_t silenceEnd = samples.size();
  wave.appendStep(1000, samples);
  for (std::size_t i = soundEnd; i < silenceEnd; ++i) ASSERT_EQ(samples[i], 0) << i;

  // The wave with the silence taken out is one unbroken tone.
  std::vector<std::int16_t> joined(samples.begin(), samples.begin() + soundEnd);
  joined.insert(joined.end(), samples.begin() + silenceEnd, samples.end());
  const auto edges = edgesOf(joined);
  ASSERT_GE(edges.size(), 5u);
  const double halfPeriod = kRate / (2.0 * SquareWave::soundingHz(1000));
  for (std::size_t i = 1; i < edges.size(); ++i)
    EXPECT_NEAR(edges[i] - edges[i - 1], halfPeriod, 0.01) << i;
}

}  // namespace
}  // namespace pelatone::dos
