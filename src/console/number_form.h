// The form in which numbers are written: a sign position (a blank, or "-"
// for a negative number), the digits, one blank.
#pragma once

#include <string>

namespace pelatone::console {

/// An integer as its decimal digits: 22050 gives " 22050 ", -7 gives "-7 ".
std::string numberForm(int value);

/// A 32-bit floating-point number rounded to at most 7 significant digits
/// (ties to even), trailing zeros dropped. Plain digits for magnitudes from
/// 1E-07 up to below 1E+07, with a point only before a fraction and no zero
/// in front of it (" .5 "); else a mantissa, "E", the exponent's sign and two
/// digits (" 1E+07 ", "-1.5E-08 ").
std::string numberForm(float value);

}  // namespace pelatone::console
