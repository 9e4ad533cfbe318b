#include "run/command_line.h"

namespace pelatone {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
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

CommandLine readCommandLine(const console::Console& console,
                            const std::vector<std::string>& hostArguments) {
  CommandLine line{console.commandTail(), {}, splitWords(console.typedCommandTail()),
                   hostArguments};
  line.words = splitWords(line.tail);
  return line;
}

}  // namespace pelatone
