#include "run/command_line.h"

#include "dos/files/dos_names.h"

namespace pelatone {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// The tail as DOS delivers it: cut at the first carriage return or NUL,
// leading blanks dropped, a to z upper-cased, the rest as it stands.
std::string deliveredTail(std::string_view held) {
  std::size_t end = 0;
  while (end < held.size() && held[end] != '\r' && held[end] != '\0') ++end;
  std::size_t begin = 0;
  while (begin < end && held[begin] == ' ') ++begin;
  return dos::upperCase(held.substr(begin, end - begin));
}

}  // namespace

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  // Starting true lets the first non-separator open a word; separators only set the flag, so runs
  // add nothing.
  bool betweenWords = true;
  for (char c : text) {
    if (isSeparator(c)) {
      betweenWords = true;
      continue;
    }
    if (betweenWords) {
      words.emplace_back();
      betweenWords = false;
    }
    words.back().push_back(c);
  }
  return words;
}

CommandLine readCommandLine(std::string_view heldTail,
                            const std::vector<std::string>& hostArguments) {
  CommandLine line{deliveredTail(heldTail), {}, splitWords(heldTail), hostArguments};
  line.words = splitWords(line.tail);
  return line;
}

}  // namespace pelatone
