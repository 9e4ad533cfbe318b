#include "convert/header_bytes.h"

#include <cfenv>
#include <cmath>

#include "convert/record_bytes.h"
#include "errors/failure.h"

namespace pelatone {

namespace {

/// The nearest whole number, halves to the even neighbour; raises 6 outside
/// lowest to highest (NaN fails both comparisons and is refused with the
/// rest).
std::int64_t nearestWhole(double value, double lowest, double highest) {
  const int previousMode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double whole = std::nearbyint(value);
  std::fesetround(previousMode);
  if (!(whole >= lowest && whole <= highest)) raise(kOverflow);
  return static_cast<std::int64_t>(whole);
}

}  // namespace

std::int32_t headerWholeNumber(float value) {
  return static_cast<std::int32_t>(nearestWhole(value, -2147483648.0, 2147483647.0));
}

void setRateBytes(HeaderFields& header, float speed) {
  takeRate(numberBytes(static_cast<std::uint32_t>(headerWholeNumber(speed)), 2), header);
}

void setSizeBytes(HeaderFields& header, double size) {
  // A size fills the four bytes of a WAV or SND length, so it may reach
  // 4294967295; a negative one gives its 32-bit two's complement.
  const auto bits =
      static_cast<std::uint32_t>(nearestWhole(size, -2147483648.0, 4294967295.0));
  takeSize(numberBytes(bits, 4), header);
}

}  // namespace pelatone
