// What the program knows of each error code: the meaning the last-resort
// report names, and the advice the error report gives (its type, a suggested
// solution, and whether the run may start over after it).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace pelatone {

struct Advice {
  std::string_view errorType;
  std::string_view solution;
  bool recoverable;
};

/// A row of the advice table: one code or a run of codes. Every code from 1
/// to 255 stands in exactly one row.
struct AdviceRow {
  int first;
  int last;
  /// Empty where the last-resort report has no text of its own for the code.
  std::string_view meaning;
  /// None where the report keeps the values it held.
  std::optional<Advice> advice;
};

/// The rows of the table, for the tests that walk it.
std::span<const AdviceRow> adviceRows();

/// The advice for a code, or nothing when its row has none (the report then
/// keeps the values it held).
std::optional<Advice> adviceFor(int code);

/// The meaning of a code as the last-resort report names it, or
/// "Unprintable error" for a code without one.
std::string_view meaningOf(int code);

/// The words behind the code on the line for standard error, whichever
/// report ended the program: the advice type, or the code's own meaning
/// where the type says only "Internal"; nothing for a code without advice.
std::string_view errorWordsOf(int code);

}  // namespace pelatone
