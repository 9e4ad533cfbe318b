#include "run/failure_line.h"

#include <algorithm>
#include <vector>

#include "console/shell_quoting.h"
#include "convert/sound_formats.h"
#include "dos/files/dos_names.h"
#include "dos/files/name_rules.h"
#include "dos/files/unseen_names.h"
#include "errors/advice_table.h"
#include "errors/failure.h"
#include "run/command_line.h"

namespace pelatone {
namespace {

constexpr std::size_t kNamesShown = 3;

// The separator goes in only once there is text, so no parts give an empty string and a single
// part stands alone.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

// What the search did not see, `lead` and then the names, and the link
// that gives the first of them a name it sees; empty when it saw them all.
std::string unseenLongNames(const std::string& pattern, const dos::DosFiles& files,
                            std::string_view lead) {
  const dos::UnseenNames unseen = dos::longNamesMatching(files, pattern);
  if (unseen.names.empty()) return {};
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < std::min(unseen.names.size(), kNamesShown); ++i)
    shown.push_back(console::quotedName(unseen.names[i]));
  std::string text = std::string(lead) + joined(shown, ", ");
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

// The extension of the target format's files; none when no format is chosen.
std::string_view extensionOf(const SoundFormat* format) {
  return format != nullptr ? format->extension : "";
}

// A name that is a folder where a file is wanted, with the form that names
// its files: the folder and a wildcard.
std::string folderCause(const std::string& name, const dos::DosFiles& files,
                        std::string_view extension) {
  const std::string_view folder = dos::withoutSurroundingBlanks(name);
  if (folder.empty() || !files.resolve(folder).isDirectory) return {};
  const bool separated = folder.ends_with('\\') || folder.ends_with('/');
  const std::string inside = std::string(folder) + (separated ? "" : "\\") + "*" +
                             std::string(extension);
  return console::quotedName(folder) + " is a folder: name a file in it, as " +
         console::quotedName(inside);
}

// A drive other than C:, which the host does not have.
std::string driveCause(const std::string& name) {
  const dos::ParsedName parsed = dos::parseDosName(name, dos::LastComponent::pattern);
  if (parsed.problem != dos::NameProblem::unknownDrive) return {};
  return "only drive C:, the current folder's, exists here";
}

std::string characterShown(char c) {
  // Where char is signed, a byte from 0x80 up is negative and would pass for a control character
  // without the cast.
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
      // Compared as shown, not as bytes, so two different control characters are listed once.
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
  const std::size_t filePart = dos::splitPattern(word).folder.size();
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
  // The failing name must equal the second word in upper case, or the hint would concern another
  // file. The size test comes first because words[1] is read right after it.
  if (words.size() < 2 || dos::upperCase(words[1]) != name) return {};
  const std::size_t wildcard = wildcardAfterLetters(words[1]);
  if (wildcard == std::string_view::npos) return {};
  // With index 7, fromsnd*.wav becomes fromsnd\*.wav.
  words[1].insert(wildcard, "\\");
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back(console::shellQuoted(word));
  return "the shell may have taken a backslash; quote it: pelatone " + joined(quoted, " ");
}

// What the names and the command line tell of the cause.
std::string causeOfName(const ErrorState& error, const dos::DosFiles& files,
                        const CommandLine& commandLine, const SoundFormat* targetFormat) {
  if (!error.fileName || error.fileName->empty()) return {};
  const std::string& name = *error.fileName;
  if (std::string drive = driveCause(name); !drive.empty()) return drive;
  // A source that is a folder is not found; a target that is one cannot
  // be written.
  if (error.errorCode == kFileNotFound) {
    if (std::string folder = folderCause(name, files, wavFormat.extension); !folder.empty())
      return folder;
    return unseenLongNames(name, files, "names longer than 8.3 are not seen: ");
  }
  if (error.errorCode == kPathFileAccessError)
    return folderCause(name, files, extensionOf(targetFormat));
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
                    const CommandLine& commandLine, const SoundFormat* targetFormat) {
  std::vector<std::string> causes;
  if (!error.cause.empty()) causes.push_back(error.cause);
  if (std::string more = causeOfName(error, files, commandLine, targetFormat); !more.empty())
    causes.push_back(std::move(more));
  return joined(causes, "; ");
}

void noteFailure(console::Console& console, const ErrorState& error,
                 const dos::DosFiles& files, const CommandLine& commandLine,
                 const SoundFormat* targetFormat) {
  // A line with a cause tells what the screen cannot, so a terminal gets it
  // too; a line without one only repeats the report.
  const std::string cause = causeOf(error, files, commandLine, targetFormat);
  if (cause.empty() && !console.notesEndings()) return;
  std::optional<std::string_view> fileName;
  if (error.fileName) fileName = *error.fileName;
  console.noteError(error.errorCode, errorWordsOf(error.errorCode), fileName, cause);
}

void noteUnseenNames(console::Console& console, const std::string& inputPattern,
                     const dos::DosFiles& files) {
  if (inputPattern.find_first_of("*?") == std::string::npos) return;
  const std::string note =
      unseenLongNames(inputPattern, files, "not seen, names longer than 8.3: ");
  if (!note.empty()) console.writeErrorLine(note);
}

}  // namespace pelatone
