/*
 * Puts header bytes, numbers and failed checks into the words of a refusal, each function building
 * a new string from its argument alone.
 */
#include "convert/shown_bytes.h"

#include <algorithm>
#include <cstdio>

namespace pelatone {

std::string shownBytes(std::string_view bytes) {
  // One control byte, quote or byte from 7Fh up sends the whole text to hexadecimal; empty input
  // passes and gives a bare pair of quotes.
  const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '\'';
  });
  if (printable) return "'" + std::string(bytes) + "'";
  std::string text;
  for (const char c : bytes) {
    char hex[8];
    // Without the inner cast, FEh would widen to FFFFFFFEh where char is signed.
    std::snprintf(hex, sizeof hex, "%02Xh", static_cast<unsigned>(static_cast<unsigned char>(c)));
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

std::string shownNumber(std::uint32_t number) {
  if (number < 10) return std::to_string(number);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%Xh", static_cast<unsigned>(number));
  return hex;
}

std::string joinedChecks(const std::vector<std::string>& checks) {
  std::string text;
  for (const std::string& check : checks) {
    if (!text.empty()) text += ", ";
    text += check;
  }
  return text;
}

}  // namespace pelatone
