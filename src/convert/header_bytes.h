// The header bytes of a speed or a size given as a number: the number is
// rounded to a whole number (halves to even) and its low bytes are taken in
// two's complement, least significant first.
#pragma once

#include <cstdint>

#include "convert/header_fields.h"

namespace pelatone {

/// The nearest whole number, halves to the even neighbour. Raises 6 when it
/// lies outside the 32-bit signed range (infinity and NaN included).
std::int32_t headerWholeNumber(float value);

/// rateLow and rateHigh: the low 16 bits of the rounded speed.
void setRateBytes(HeaderFields& header, float speed);
/// sizeLow, sizeMiddle, sizeHigh and sizeTop: the 32 bits of the rounded
/// size. Raises 6 below -2147483648 or above 4294967295.
void setSizeBytes(HeaderFields& header, double size);

}  // namespace pelatone
