/*
 * Turns a command tail into either an early end of the program or a filled conversion job. The
 * whole upper-cased tail is first looked up in a table of option words, and a match prints its
 * answer and ends the program. An unmatched tail that begins with two dashes is refused; anything
 * else is taken by position as two names, a format word, speed and size. The refusal text uses the
 * same lookup, so both follow one table.
 */
#include "run/arguments.h"

#include <limits>

#include "console/number_scanner.h"
#include "console/program_end.h"
#include "run/command_line_refusal.h"

namespace pelatone {
namespace {

constexpr const char* kUsageLines[] = {
    "",
    "Converts MicroSoft WAV (RIFF), Creative Labs VOC, and DSound SND formats.",
    "",
    "Usage: PELATONE [x:][\\path]filename[.ext] [x:][\\path]filename[.ext] w|v|s",
    "                [speed] [size]",
    "",
    "x:         Drive letter",
    "\\path      Directory containing the file",
    "filename   Filename of source and output files",
    ".ext       Extension of filename (Not required but should be specified.)",
    "w|v|s      Format of outputfile [Wave, Voc, Snd]",
    "speed      The speed of the file if it is not recognized by Pelatone or if",
    "           it does not contain a header.",
    "size       The size of the file if it is not recognized by Pelatone or if",
    "           it does not contain a header.",
    "",
    "If you do not specify any given parameter, it will automatically inquire it.",
    "",
    "Microsoft, Creative Labs, and DSound are registered trademarks of their",
    "respective holders.",
};

// What --help adds for a user of the host, after the usage screen.
constexpr const char* kHostHelpLines[] = {
    "",
    "On Linux:",
    "  Files: 8-bit mono PCM; first convert others, as: sox IN -b 8 -c 1 OUT.WAV",
    "  Names are DOS names, 8.3 in any case; a longer one is not seen, and a link",
    "  gives it a short one: ln -s 'voice memo 1.wav' MEMO1.WAV",
    "  Quote wildcards, so that the shell leaves them: pelatone '*.wav' '*.voc' v",
    "  PELATONE_CHIME=auto|on|off: when the chime sounds (auto: at a terminal).",
    "  man pelatone tells the rest.",
};

// What a tail of one option word alone is answered with.
enum class Answer { usage, usageForTheHost, version };

// The option words, in the upper-cased form the tail gives them; one that
// counts only as typed ("-V": -v is another program's option) is compared
// with the typed word as well.
struct OptionWord {
  std::string_view word;
  bool onlyAsTyped;
  Answer answer;
};

constexpr OptionWord kOptionWords[] = {
    {"?", false, Answer::usage},
    {"/?", false, Answer::usage},
    {"--HELP", false, Answer::usageForTheHost},
    {"-H", false, Answer::usageForTheHost},
    {"--VERSION", false, Answer::version},
    {"-V", true, Answer::version},
};

// Both forms are needed: "-V" and "-v" give the same tail, but only the first passes the typed
// comparison; the other yields null. The pointer leads into the constant table, so it stays valid.
const OptionWord* optionWordOf(std::string_view word, std::string_view typed) {
  for (const OptionWord& option : kOptionWords)
    if (word == option.word && (!option.onlyAsTyped || typed == option.word)) return &option;
  return nullptr;
}

std::string wordAt(const std::vector<std::string>& words, std::size_t i) {
  return i < words.size() ? words[i] : std::string();
}

// The value of a word; 0 for a word not given.
double numberAt(const std::vector<std::string>& words, std::size_t i) {
  return i < words.size() ? console::numericValueOfWord(words[i]) : 0.0;
}

// The value rounded to single precision; beyond its range, infinity.
float singlePrecision(double value) {
  // Tested before the cast, since converting a double outside float's range is undefined: 1E39
  // becomes infinity here. A NaN fails both tests and is cast as it is.
  if (value > std::numeric_limits<float>::max())
    return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max())
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace

void showUsage(console::Console& console, UsageNotes notes) {
  console.beep();
  for (const char* line : kUsageLines) console.writeLine(line);
  if (notes == UsageNotes::forTheHost)
    for (const char* line : kHostHelpLines) console.writeLine(line);
  endProgram(kExitNormal);
}

std::string optionRefusal(std::string_view word, const std::string& typed) {
  // For "--help x" the word "--HELP" is known and the text is "--help stands alone"; "-v" gives
  // "unknown option -v".
  const bool known = optionWordOf(word, typed) != nullptr;
  return (known ? typed + " stands alone" : "unknown option " + typed) +
         "; pelatone --help shows the usage";
}

void readArguments(console::Console& console, const CommandLine& commandLine,
                   ConversionJob& job) {
  const std::string& tail = commandLine.tail;
  const std::string typedFirst = wordAt(commandLine.typedWords, 0);
  // The tail is compared whole, so "/? X", or "?" with a blank after it, is no option and goes on
  // as ordinary words.
  if (const OptionWord* option = optionWordOf(tail, typedFirst)) {
    // No case needs a break: each one ends the program, so control never reaches the next.
    switch (option->answer) {
      case Answer::usage: showUsage(console, UsageNotes::none);
      case Answer::usageForTheHost: showUsage(console, UsageNotes::forTheHost);
      case Answer::version:
        console.writeHostLine("pelatone " PELATONE_VERSION);
        endProgram(kExitNormal);
    }
  }
  // Must follow the lookup, or "--help" alone would be refused too. Such a tail has at least one
  // word, so front() is valid.
  if (tail.starts_with("--"))
    refuseCommandLine(console, optionRefusal(commandLine.words.front(), typedFirst));
  const auto& words = commandLine.words;
  // Each field is set even when its word is missing, to empty text or 0, so nothing already in the
  // job survives.
  job.inputPattern = wordAt(words, 0);
  job.outputPattern = wordAt(words, 1);
  job.chooseTarget(wordAt(words, 2));
  job.speed = singlePrecision(numberAt(words, 3));
  // Size stays a double: 16777217 would become 16777216 in single precision.
  job.size = numberAt(words, 4);
}

}  // namespace pelatone
