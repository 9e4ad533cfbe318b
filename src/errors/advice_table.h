// The advice shown for an error code: its type, a suggested solution, and
// whether the run may start over after it.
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

}  // namespace pelatone
