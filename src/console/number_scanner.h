// The number scanner: the numeric value of a command-line word, and the
// number of a reply to the number question.
//
// Forms: decimal (optional sign, digits with at most one decimal point,
// optional exponent E or D with optional sign and digits), "&H" followed by
// hexadecimal digits, "&O" or "&" followed by octal digits. Hexadecimal and
// octal digits are read as an unsigned whole number; a value below 65536 is
// then a 16-bit two's-complement number (&HFFFF is -1), a larger one a
// 32-bit two's-complement number.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pelatone::console {

/// The value of a command-line word, in double precision (the caller stores
/// it rounded to float). Reading stops at the first character that cannot
/// continue the number, a type-suffix character (! # % &) included; a word
/// that does not begin with a number, one that ends right after "&H" or
/// "&O", and a lone "&" give 0. More than 32 bits of hexadecimal or octal
/// digits keep the low 32 bits. A decimal number too large for double
/// precision gives infinity.
double numericValueOfWord(std::string_view word);

enum class ReplyNumberOutcome {
  accepted,
  overflow,      // too large for its type
  typeMismatch,  // a suffix that does not suit the value
};

struct ReplyNumber {
  ReplyNumberOutcome outcome = ReplyNumberOutcome::accepted;
  float value = 0.0f;         // rounded to the nearest float; 0 unless accepted
  std::size_t end = 0;        // the position behind the number and its suffix
};

/// Scans the number of a reply that begins at `start`. Blanks between the
/// characters of a decimal number are skipped ("22 050" is 22050); a type
/// suffix directly behind the number belongs to it:
///   %  a whole number from -32768 to 32767 (a fraction: type mismatch,
///      beyond the range: overflow; behind &H/&O: at most 16 bits),
///   &  a whole number from -2147483648 to 2147483647 (the same rules;
///      behind &H/&O the digits are read as a 32-bit number, &HFFFF& is 65535),
///   !  #  any value.
/// A value beyond the float range, or &H/&O digits beyond 32 bits, overflow.
/// Nothing when no number can begin at `start`.
std::optional<ReplyNumber> scanReplyNumber(std::string_view reply,
                                           std::size_t start);

}  // namespace pelatone::console
