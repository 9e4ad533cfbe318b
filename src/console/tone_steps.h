// The length of a speaker tone: a duration in clock ticks becomes
// n = duration x 22 (nearest, ties to even; 65535 when larger) and the tone
// lasts n + n div 2 steps of 1/32 tick, at most 65535.
#pragma once

namespace pelatone::console {

int toneSteps(double ticks);

}  // namespace pelatone::console
