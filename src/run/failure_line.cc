#include "run/failure_line.h"

#include <algorithm>
#include <vector>

#include "console/shell_quoting.h"
#include "dos/files/dos_names.h"
#include "dos/files/name_rules.h"
#include "dos/files/unseen_names.h"
#include "errors/advice_table.h"
#include "errors/failure.h"
#include "run/command_line.h"

namespace pelatone {
namespace {

constexpr std::size_t kNamesShown = 3;

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

// 53: what the search did not see, and the link that gives the first of
// them a name it sees.
std::string unseenLongNames(const std::string& pattern, const dos::DosFiles& files) {
  const dos::UnseenNames unseen = dos::longNamesMatching(files, pattern);
  if (unseen.names.empty()) return {};
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < std::min(unseen.names.size(), kNamesShown); ++i)
    shown.push_back(console::quotedName(unseen.names[i]));
  std::string text = "names longer than 8.3 are not seen: " + joined(shown, ", ");
  if (unseen.names.size() > kNamesShown)
    text += " and " + std::to_string(unseen.names.size() - kNamesShown) + " more";
  std::string link = dos::shortNameFor(unseen.names.front(), unseen.listed);
  if (unseen.hostDirectory != ".") {
    const bool endsInSlash = unseen.hostDirectory.ends_with('/');
    link = unseen.hostDirectory + (endsInSlash ? "" : "/") + link;
  }
  return text + "; a short name makes one seen: ln -s " +
         console::shellQuoted(unseen.names.front()) + " " + console::shellQuoted(link);
}

std::string characterShown(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return "a control character";
  return console::quotedName(std::string(1, c));
}

// 64: the rules of DOS names that the name breaks.
std::string brokenRules(const dos::BrokenNameRules& broken) {
  std::vector<std::string> rules;
  if (broken.longerThan83) rules.emplace_back("longer than 8.3 (8 characters, a dot and 3 at most)");
  if (broken.blankInside) rules.emplace_back("a blank inside");
  if (!broken.refusedCharacters.empty()) {
    std::vector<std::string> shown;
    for (const char c : broken.refusedCharacters) {
      std::string one = characterShown(c);
      if (std::find(shown.begin(), shown.end(), one) == shown.end()) shown.push_back(one);
    }
    rules.push_back("a character DOS refuses: " + joined(shown, ", "));
  }
  if (broken.wildcard) rules.emplace_back("a wildcard in the name of a file");
  if (broken.misplacedDot) rules.emplace_back("a dot at the start or a second dot");
  return joined(rules, ", ");
}

// Where a wildcard stands after letters in the file part of a word
// (FROMSND*.WAV, where the user typed fromsnd\*.wav unquoted and the shell
// took the backslash); npos when none does.
std::size_t wildcardAfterLetters(std::string_view word) {
  const std::size_t filePart = dos::directoryPartOf(word).size();
  const std::size_t wildcard = word.find_first_of("*?", filePart);
  if (wildcard == std::string_view::npos) return wildcard;
  const std::string_view before = word.substr(filePart, wildcard - filePart);
  const bool letters = std::any_of(before.begin(), before.end(), [](char c) {
    return dos::upperCase(c) >= 'A' && dos::upperCase(c) <= 'Z';
  });
  return letters ? wildcard : std::string_view::npos;
}

// 64 for the output word of the command line with a wildcard after
// letters: the line as it would have been typed with the backslash, quoted.
std::string eatenBackslash(const std::string& name, const CommandLine& commandLine) {
  std::vector<std::string> words = commandLine.typedWords;
  if (words.size() > kMaxWords) words.resize(kMaxWords);
  if (words.size() < 2 || dos::upperCase(words[1]) != name) return {};
  const std::size_t wildcard = wildcardAfterLetters(words[1]);
  if (wildcard == std::string_view::npos) return {};
  words[1].insert(wildcard, "\\");
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back(console::shellQuoted(word));
  return "the shell may have taken a backslash; quote it: pelatone " + joined(quoted, " ");
}

}  // namespace

std::string errorWordsFor(const ErrorState& error) {
  return std::string(errorWordsOf(error.errorCode));
}

namespace {

// What the names and the command line tell of the cause.
std::string causeOfName(const ErrorState& error, const dos::DosFiles& files,
                        const CommandLine& commandLine) {
  if (!error.fileName || error.fileName->empty()) return {};
  const std::string& name = *error.fileName;
  if (error.errorCode == kFileNotFound) return unseenLongNames(name, files);
  if (error.errorCode != kBadFileName) return {};
  std::vector<std::string> causes;
  if (std::string rules = brokenRules(dos::brokenRulesOf(name)); !rules.empty())
    causes.push_back(std::move(rules));
  if (std::string hint = eatenBackslash(name, commandLine); !hint.empty())
    causes.push_back(std::move(hint));
  return joined(causes, "; ");
}

}  // namespace

std::string causeOf(const ErrorState& error, const dos::DosFiles& files,
                    const CommandLine& commandLine) {
  std::vector<std::string> causes;
  if (!error.cause.empty()) causes.push_back(error.cause);
  if (std::string more = causeOfName(error, files, commandLine); !more.empty())
    causes.push_back(std::move(more));
  return joined(causes, "; ");
}

void noteFailure(console::Console& console, const ErrorState& error,
                 const dos::DosFiles& files, const CommandLine& commandLine) {
  // A line with a cause tells what the screen cannot, so a terminal gets it
  // too; a line without one only repeats the report.
  const std::string cause = causeOf(error, files, commandLine);
  if (cause.empty() && !console.notesEndings()) return;
  std::optional<std::string_view> fileName;
  if (error.fileName) fileName = *error.fileName;
  console.noteError(error.errorCode, errorWordsFor(error), fileName, cause);
}

}  // namespace pelatone
