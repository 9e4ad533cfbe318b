#include "console/tone_steps.h"

#include <algorithm>
#include <cmath>

namespace pelatone::console {

namespace {
constexpr double kStepsPerTick = 22.0;
constexpr long long kMostSteps = 65535;
}  // namespace

int toneSteps(double ticks) {
  // nearbyint rounds to the nearest, ties to even, in the default mode.
  const double exact = std::nearbyint(ticks * kStepsPerTick);
  const long long n =
      exact > static_cast<double>(kMostSteps) ? kMostSteps : static_cast<long long>(exact);
  return static_cast<int>(std::min(n + n / 2, kMostSteps));
}

}  // namespace pelatone::console
