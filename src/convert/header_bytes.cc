#include "convert/header_bytes.h"

#include <cfenv>
#include <cmath>

#include "errors/failure.h"

namespace pelatone {

namespace {

std::uint8_t byteOf(std::uint32_t bits, int index) {
  return static_cast<std::uint8_t>((bits >> (8 * index)) & 0xFFu);
}

}  // namespace

std::int32_t headerWholeNumber(float value) {
  const int previousMode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double whole = std::nearbyint(static_cast<double>(value));
  std::fesetround(previousMode);
  // NaN fails both comparisons and is refused with the rest.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) raise(kOverflow);
  return static_cast<std::int32_t>(whole);
}

void setRateBytes(HeaderFields& header, float speed) {
  const auto bits = static_cast<std::uint32_t>(headerWholeNumber(speed));
  header.rateLow = byteOf(bits, 0);
  header.rateHigh = byteOf(bits, 1);
}

void setSizeBytes(HeaderFields& header, float size) {
  const auto bits = static_cast<std::uint32_t>(headerWholeNumber(size));
  header.sizeLow = byteOf(bits, 0);
  header.sizeMiddle = byteOf(bits, 1);
  header.sizeHigh = byteOf(bits, 2);
}

}  // namespace pelatone
