#include "run/command_line_refusal.h"

#include <algorithm>

#include "console/program_end.h"
#include "console/shell_quoting.h"
#include "convert/sound_formats.h"
#include "dos/files/dos_names.h"
#include "dos/files/unseen_names.h"
#include "run/arguments.h"

namespace pelatone {
namespace {

bool isFormatLetter(const std::string& word) { return formatOfLetter(word) != nullptr; }

// The wildcard the shell would expand into this name: its directory, a star
// and its extension ("SUB/A.WAV" gives "SUB/*.WAV").
std::string patternOf(const std::string& name) {
  const std::size_t bare = dos::splitPattern(name).folder.size();
  const std::size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot >= bare;
  return name.substr(0, bare) + "*" + (hasExtension ? name.substr(dot) : "");
}

// The words as the user would have typed them: each run of two or more
// existing names that share a directory and an extension becomes the
// wildcard that gives them, and every word is quoted where the shell would
// change it.
std::string typedForm(const std::vector<std::string>& words, const std::vector<bool>& existing) {
  std::string line;
  for (std::size_t i = 0; i < words.size();) {
    std::size_t end = i + 1;
    const std::string pattern = patternOf(words[i]);
    if (existing[i]) {
      while (end < words.size() && existing[end] && patternOf(words[end]) == pattern) ++end;
    }
    if (!line.empty()) line += ' ';
    line += console::shellQuoted(dos::upperCase(end - i >= 2 ? pattern : words[i]));
    i = end;
  }
  return line;
}

}  // namespace

void refuseCommandLine(console::Console& console, std::string_view cause) {
  console.writeErrorLine(cause);
  endProgram(kExitRefused);
}

std::optional<std::string> expansionCause(
    const std::vector<std::string>& words,
    const std::function<bool(const std::string& word)>& exists) {
  const bool tooMany = words.size() > kMaxWords;
  // A third word that names a file, or has the shape of a name or a pattern
  // (one the shell left as it was, because nothing matched it), is no
  // format word the user typed. Each word is looked up once at most: the
  // third word's answer is kept for the typed form below.
  const bool thirdNotFormat = words.size() > 2 && !isFormatLetter(words[2]);
  const bool thirdShapedAsName =
      thirdNotFormat && words[2].find_first_of(".*?/\\") != std::string::npos;
  std::optional<bool> thirdExists;
  if (thirdNotFormat && !thirdShapedAsName) thirdExists = exists(words[2]);
  const bool nameForFormat = thirdShapedAsName || thirdExists.value_or(false);
  if (!tooMany && !nameForFormat) return std::nullopt;

  // The names are the words before the format letter.
  std::size_t names = 2;
  while (names < words.size() && !isFormatLetter(words[names])) ++names;
  std::vector<bool> existing;
  for (std::size_t i = 0; i < words.size(); ++i)
    existing.push_back(i == 2 && thirdExists ? *thirdExists : exists(words[i]));
  const std::string count =
      names > 2 ? std::to_string(names) + " names where 2 are expected"
                : std::to_string(words.size()) + " words where at most 5 are expected";
  return count + ": the shell expanded a wildcard; quote it: pelatone " +
         typedForm(words, existing);
}

namespace {

// A name exists when the host has it as typed or the DOS layer resolves it.
bool nameExists(const dos::DosFiles& files, const std::string& word) {
  if (files.hostEntryExists(word)) return true;
  const dos::ResolvedName name = files.resolve(word);
  return name.problem == dos::NameProblem::none && (name.fileExists || name.isDirectory);
}

}  // namespace

std::optional<std::string> blankNameCause(const std::vector<std::string>& hostArguments,
                                          const dos::DosFiles& files) {
  for (const std::string& word : hostArguments) {
    const std::size_t first = word.find_first_not_of(" \t");
    const std::size_t last = word.find_last_not_of(" \t");
    if (first == std::string::npos) continue;
    const std::string name = word.substr(first, last - first + 1);
    // One name, not a command line passed as one word: it names an entry,
    // or just one of its parts holds a dot.
    const std::vector<std::string> parts = splitWords(name);
    const auto dotted = std::count_if(parts.begin(), parts.end(), [](const std::string& part) {
      return part.find('.') != std::string::npos;
    });
    const bool shapedAsName = dotted == 1 || files.hostEntryExists(name);
    if (name.find_first_of(" \t") == std::string::npos || !shapedAsName) continue;
    // The link stands beside the file, under a short name not yet taken
    // there, and points to it by its bare name.
    const dos::PatternParts split = dos::splitPattern(name);
    const std::string_view directory = split.folder;
    const std::string_view bare = split.file;
    std::vector<std::string> listed;
    std::string linkFolder;
    const dos::ResolvedName folder = files.resolve(std::string(directory) + ".");
    if (folder.problem == dos::NameProblem::none && folder.directoryExists) {
      if (auto names = files.namesIn(folder); names.ok()) listed = std::move(names.value);
      if (folder.hostPath != ".")
        linkFolder = folder.hostPath + (folder.hostPath.ends_with('/') ? "" : "/");
    } else {
      linkFolder = std::string(directory);
    }
    const std::string link = linkFolder + dos::shortNameFor(bare, listed);
    return console::quotedName(name) +
           " is one name, but the DOS command line splits names at blanks; a name without "
           "blanks works: ln -s " +
           console::shellQuoted(bare) + " " + console::shellQuoted(link);
  }
  return std::nullopt;
}

void refuseExpandedWords(console::Console& console, const CommandLine& commandLine,
                         dos::DosFiles& files) {
  const auto exists = [&files](const std::string& word) { return nameExists(files, word); };
  if (const auto cause = expansionCause(commandLine.typedWords, exists)) {
    // Words that one name with blanks made are no expansion of the shell.
    if (const auto blank = blankNameCause(commandLine.hostArguments, files))
      refuseCommandLine(console, *blank);
    refuseCommandLine(console, *cause);
  }
}

void refuseDashWord(console::Console& console, const CommandLine& commandLine,
                    dos::DosFiles& files) {
  if (commandLine.typedWords.empty()) return;
  const std::string& word = commandLine.typedWords.front();
  if (!word.starts_with('-') || word.size() == 1 || nameExists(files, word)) return;
  // -h and -V alone have been answered already; with more words they stand
  // where they may not. A word of two dashes comes here only behind a tab,
  // where the tail is no option word: it is unknown as it stands.
  const std::string asOption = word.starts_with("--") ? std::string() : dos::upperCase(word);
  refuseCommandLine(console, optionRefusal(asOption, word));
}

}  // namespace pelatone
