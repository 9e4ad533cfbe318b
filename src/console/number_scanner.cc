#include "console/number_scanner.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace pelatone::console {
namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// What the scanner read, before any rule of the caller is applied.
struct Scanned {
  bool based = false;          // &H or &O form
  std::uint32_t bits = 0;      // based: the low 32 bits of the digits
  bool beyond32Bits = false;   // based: more digits than 32 bits hold
  double value = 0.0;          // decimal form
  std::size_t end = 0;         // behind the last character of the number
};

// Walks the text, optionally stepping over blanks between the characters of
// a decimal number.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t position, bool skipBlanks)
      : text_(text), position_(position), skipBlanks_(skipBlanks) {}

  /// The next character that could continue the number, or 0 at the end.
  char peek() const {
    std::size_t at = significant();
    return at < text_.size() ? text_[at] : '\0';
  }
  /// Takes the character that peek() showed.
  char take() {
    std::size_t at = significant();
    position_ = at + 1;
    return text_[at];
  }
  std::size_t position() const { return position_; }

 private:
  std::size_t significant() const {
    std::size_t at = position_;
    if (skipBlanks_) {
      while (at < text_.size() && text_[at] == ' ') ++at;
    }
    return at;
  }

  std::string_view text_;
  std::size_t position_;
  bool skipBlanks_;
};

// "&H", "&O" or "&" and octal digits; `start` is at the ampersand.
Scanned scanBased(std::string_view text, std::size_t start) {
  Scanned s;
  s.based = true;
  std::size_t at = start + 1;
  unsigned base = 8;
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) {
    base = 16;
    ++at;
  } else if (at < text.size() && (text[at] == 'O' || text[at] == 'o')) {
    ++at;
  }
  std::uint64_t whole = 0;
  while (at < text.size()) {
    const int digit = digitValue(text[at]);
    if (digit >= static_cast<int>(base)) break;
    whole = whole * base + static_cast<unsigned>(digit);
    if (whole > 0xFFFFFFFFu) {
      s.beyond32Bits = true;
      whole &= 0xFFFFFFFFu;
    }
    ++at;
  }
  s.bits = static_cast<std::uint32_t>(whole);
  s.end = at;
  return s;
}

// Sign, digits, one decimal point, exponent; `start` is at a character
// that can begin a decimal number.
Scanned scanDecimal(std::string_view text, std::size_t start, bool skipBlanks) {
  Cursor cursor(text, start, skipBlanks);
  std::string form;  // the characters read, in the form strtod takes
  std::size_t end = start;
  auto takeInto = [&](char as) {
    cursor.take();
    form.push_back(as);
    end = cursor.position();
  };

  if (cursor.peek() == '+' || cursor.peek() == '-') takeInto(cursor.peek());
  bool digits = false;
  while (isDecimalDigit(cursor.peek())) {
    takeInto(cursor.peek());
    digits = true;
  }
  if (cursor.peek() == '.') {
    takeInto('.');
    while (isDecimalDigit(cursor.peek())) {
      takeInto(cursor.peek());
      digits = true;
    }
  }
  if (digits) {
    const char e = cursor.peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
      takeInto('e');
      if (cursor.peek() == '+' || cursor.peek() == '-') takeInto(cursor.peek());
      bool exponentDigits = false;
      while (isDecimalDigit(cursor.peek())) {
        takeInto(cursor.peek());
        exponentDigits = true;
      }
      if (!exponentDigits) form.push_back('0');
    }
  }

  Scanned s;
  s.end = end;
  if (digits) {
    s.value = std::strtod(form.c_str(), nullptr);
    if (s.value == 0.0) s.value = 0.0;  // no negative zero
  }
  return s;
}

bool canBeginDecimal(char c) {
  return isDecimalDigit(c) || c == '+' || c == '-' || c == '.';
}

double basedValue(std::uint32_t bits) {
  if (bits < 65536u) return static_cast<std::int16_t>(bits);
  return static_cast<std::int32_t>(bits);
}

// The bound at which rounding to float gives infinity: FLT_MAX and half a
// unit of its last place.
const double floatOverflowBound = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);

ReplyNumber rejected(ReplyNumberOutcome outcome, std::size_t end) {
  return ReplyNumber{outcome, 0.0f, end};
}

ReplyNumber accepted(double value, std::size_t end) {
  if (!(std::fabs(value) < floatOverflowBound)) {
    return rejected(ReplyNumberOutcome::overflow, end);
  }
  return ReplyNumber{ReplyNumberOutcome::accepted, static_cast<float>(value), end};
}

ReplyNumber wholeNumber(double value, double lowest, double highest,
                        std::size_t end) {
  if (std::isinf(value)) return rejected(ReplyNumberOutcome::overflow, end);
  if (value != std::floor(value)) {
    return rejected(ReplyNumberOutcome::typeMismatch, end);
  }
  if (value < lowest || value > highest) {
    return rejected(ReplyNumberOutcome::overflow, end);
  }
  return accepted(value, end);
}

}  // namespace

double numericValueOfWord(std::string_view word) {
  if (word.empty()) return 0.0;
  if (word[0] == '&') return basedValue(scanBased(word, 0).bits);
  if (!canBeginDecimal(word[0])) return 0.0;
  return scanDecimal(word, 0, false).value;
}

std::optional<ReplyNumber> scanReplyNumber(std::string_view reply,
                                           std::size_t start) {
  if (start >= reply.size()) return std::nullopt;
  const char first = reply[start];
  if (first != '&' && !canBeginDecimal(first)) return std::nullopt;

  const Scanned s = first == '&' ? scanBased(reply, start)
                                 : scanDecimal(reply, start, true);
  char suffix = '\0';
  std::size_t end = s.end;
  if (end < reply.size()) {
    const char c = reply[end];
    if (c == '!' || c == '#' || c == '%' || c == '&') {
      suffix = c;
      ++end;
    }
  }

  if (s.based) {
    if (s.beyond32Bits) return rejected(ReplyNumberOutcome::overflow, end);
    if (suffix == '%' && s.bits >= 65536u) {
      return rejected(ReplyNumberOutcome::overflow, end);
    }
    if (suffix == '&') return accepted(static_cast<std::int32_t>(s.bits), end);
    return accepted(basedValue(s.bits), end);
  }
  switch (suffix) {
    case '%': return wholeNumber(s.value, -32768.0, 32767.0, end);
    case '&': return wholeNumber(s.value, -2147483648.0, 2147483647.0, end);
    default: return accepted(s.value, end);
  }
}

}  // namespace pelatone::console
