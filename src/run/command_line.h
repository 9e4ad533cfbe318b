// The command line, split into words once: the words as the user typed
// them, which the refusals of a line look at and show, and their
// upper-cased forms in the tail as DOS delivers it, which the job is made
// of.
#pragma once

#include <string>
#include <string_view>
#include <vector>


namespace pelatone {

/// The words the job takes; the one after and everything behind it are
/// ignored.
inline constexpr std::size_t kMaxWords = 5;

struct CommandLine {
  /// The tail as DOS delivers it: leading blanks dropped, cut at the first
  /// carriage return or NUL, a to z upper-cased.
  std::string tail;
  /// The words of `tail`, every one of them: the typed words upper-cased,
  /// up to a carriage return or NUL.
  std::vector<std::string> words;
  /// The words of the tail as the program segment holds it, as typed.
  std::vector<std::string> typedWords;
  /// The host's words that the tail was made of, as the shell handed them
  /// over (none where the tail came otherwise).
  std::vector<std::string> hostArguments;
};

/// The words of a text, split at blanks and tabs; runs of them make no
/// empty words.
std::vector<std::string> splitWords(std::string_view text);

/// The command tail as the program segment holds it, parsed, with the
/// host's words it was made of.
CommandLine readCommandLine(std::string_view heldTail,
                            const std::vector<std::string>& hostArguments = {});

}  // namespace pelatone
