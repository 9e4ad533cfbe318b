// Reading what a run wrote: counting texts, the report block of an error,
// the banner with its clock made comparable.
#pragma once

#include <regex>
#include <string>

namespace pelatone::testing {

inline std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

/// A word as the command tail gives it to the program: a to z upper-cased.
inline std::string tailUpperCase(std::string word) {
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return word;
}

/// The lines of an error report, as they reach a pipe.
inline std::string reportBlock(const std::string& type, const std::string& solution, int code) {
  return "\a\r\nAn error has ocurred. \r\n\r\n    Error type: " + type +
         "\r\n\r\n    Solution: " + solution + "\r\n\r\n" +
         "    Errorcode for future reference:  " + std::to_string(code) + " \r\n\r\n";
}

/// The banner's clock replaced by the word CLOCK, so that transcripts compare.
inline std::string withFixedClock(const std::string& output) {
  static const std::regex clock(":\\(   (1[0-2]|[0-9]):[0-5][0-9] [AP]\\.M\\.\r\n");
  return std::regex_replace(output, clock, ":(  CLOCK\r\n");
}

}  // namespace pelatone::testing
