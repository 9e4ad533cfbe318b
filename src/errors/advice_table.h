// What the program knows of each error code: the meaning the last-resort
// report names, and the advice the error report gives (its type, a suggested
// solution, and whether the run may start over after it).
#pragma once

#include <optional>
#include <string_view>

namespace pelatone {

struct Advice {
  std::string_view errorType;
  std::string_view solution;
  bool recoverable;
};

/// The advice for a code, or nothing when no row of the table covers it
/// (the report then keeps the values it held).
std::optional<Advice> adviceFor(int code);

/// The meaning of a code as the last-resort report names it, or
/// "Unprintable error" for a code without one.
std::string_view meaningOf(int code);

}  // namespace pelatone
