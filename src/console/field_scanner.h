// The field scanner of the question forms: a reply must hold exactly one
// field, a text or a number, between blanks, tabs and line feeds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelatone::console {

/// The text field of a reply, or nothing when the reply is bad. A field that
/// begins with a double quote runs to the next double quote (blanks and
/// commas included) or to the end; any other runs to the first comma or the
/// end, its trailing blanks dropped. Only blanks, tabs and line feeds may
/// follow the field.
std::optional<std::string> scanTextField(std::string_view reply);

struct NumberField {
  enum class Outcome { accepted, bad, overflow, typeMismatch };
  Outcome outcome = Outcome::accepted;
  float value = 0.0f;  // 0 unless accepted
};

/// The number field of a reply: one number (see scanReplyNumber), or
/// nothing at all, which gives 0. Anything behind the number but blanks,
/// tabs and line feeds, or a reply that cannot begin a number, is bad. A
/// number that overflows or mismatches its suffix says so even when more
/// follows it.
NumberField scanNumberField(std::string_view reply);

}  // namespace pelatone::console
