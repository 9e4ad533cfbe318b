/*
 * Reduces one reply to a single text or number. Both scanners first skip leading spacing, then
 * read the field and refuse replies that hold something besides it. Number syntax is left to
 * scanReplyNumber, whose end position tells scanNumberField where the leftovers begin.
 */
#include "console/field_scanner.h"

#include "console/number_scanner.h"

namespace pelatone::console {
namespace {

bool isSpacing(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skipSpacing(std::string_view reply, std::size_t at) {
  while (at < reply.size() && isSpacing(reply[at])) ++at;
  return at;
}

bool onlySpacingFrom(std::string_view reply, std::size_t at) {
  return skipSpacing(reply, at) == reply.size();
}

}  // namespace

std::optional<std::string> scanTextField(std::string_view reply) {
  const std::size_t start = skipSpacing(reply, 0);
  if (start < reply.size() && reply[start] == '"') {
    const std::size_t closing = reply.find('"', start + 1);
    if (closing == std::string_view::npos) {
      return std::string(reply.substr(start + 1));
    }
    // In "w" x the closing quote is at 2, and the skip from 3 stops at the x, so the reply is
    // refused.
    if (!onlySpacingFrom(reply, closing + 1)) return std::nullopt;
    return std::string(reply.substr(start + 1, closing - start - 1));
  }
  const std::size_t comma = reply.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;
  // In a blank reply start equals reply.size(), which substr accepts, so the field is empty rather
  // than refused.
  std::string_view field = reply.substr(start);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return std::string(field);
}

NumberField scanNumberField(std::string_view reply) {
  const std::size_t start = skipSpacing(reply, 0);
  if (start == reply.size()) return NumberField{};
  const std::optional<ReplyNumber> number = scanReplyNumber(reply, start);
  if (!number) return NumberField{NumberField::Outcome::bad};
  switch (number->outcome) {
    case ReplyNumberOutcome::overflow:
      return NumberField{NumberField::Outcome::overflow};
    case ReplyNumberOutcome::typeMismatch:
      return NumberField{NumberField::Outcome::typeMismatch};
    case ReplyNumberOutcome::accepted:
      break;
  }
  // For "22050 Hz" the number ends at 5 and the skip stops at the H, which makes it bad.
  if (!onlySpacingFrom(reply, number->end)) {
    return NumberField{NumberField::Outcome::bad};
  }
  return NumberField{NumberField::Outcome::accepted, number->value};
}

}  // namespace pelatone::console
