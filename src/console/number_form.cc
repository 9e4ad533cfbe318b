#include "console/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pelatone::console {

namespace {
constexpr int kSignificantDigits = 7;
// Plain digits serve for decimal exponents from -7 to 6; beyond that they
// would need more than seven digits or leading zeros past the seventh place.
constexpr int kSmallestPlainExponent = -7;
constexpr int kLargestPlainExponent = 6;

std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) +
         static_cast<char>('0' + value % 10);
}
}  // namespace

std::string numberForm(int value) {
  const long long wide = value;
  char form[16];  // "-2147483648 " at the most
  form[0] = wide < 0 ? '-' : ' ';
  char* end = std::to_chars(form + 1, form + sizeof form - 1, std::llabs(wide)).ptr;
  *end++ = ' ';
  return std::string(form, end);
}

std::string numberForm(float value) {
  const std::string sign = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (std::isnan(value)) return sign + "NAN ";
  if (std::isinf(value)) return sign + "INF ";
  if (value == 0.0f) return " 0 ";

  // The exact binary value, correctly rounded to 7 significant digits with
  // ties to even: d.ddddddE[+-]xx.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1,
                std::fabs(static_cast<double>(value)));
  std::string digits;
  const char* p = scientific;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  std::string body;
  if (exponent < kSmallestPlainExponent || exponent > kLargestPlainExponent) {
    body = digits.substr(0, 1);
    if (count > 1) {
      body += '.';
      body += digits.substr(1);
    }
    body += exponent < 0 ? "E-" : "E+";
    body += twoDigits(std::abs(exponent));
  } else if (exponent < 0) {
    body = '.';
    body.append(static_cast<std::size_t>(-exponent - 1), '0');
    body += digits;
  } else if (count <= exponent + 1) {
    body = digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    body = digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return sign + body + " ";
}

}  // namespace pelatone::console
