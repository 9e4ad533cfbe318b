// libFuzzer target for the parts that take a person's bytes one by one and
// touch no file: the key decoder, the reply editor and its view, the number
// scanner and the number form. With no host call in them, a run takes microseconds, so
// they are fuzzed far more often here than inside whole runs of the program.
//
// Input layout (fuzz/make_keys_corpus.py writes seeds in it):
//   byte 0  the part, modulo 4:
//           0  keys: the rest decoded into keys, as the keyboard decodes the
//              bytes of a terminal
//           1  editor: byte 1 the line's limit; the rest decoded into keys
//              and pressed into reply editors, one line after another, and
//              the end of input last, each line drawn by a reply view on a
//              terminal (byte 0 divided by 4 even) or a pipe (odd)
//           2  scanner: byte 1 where the number begins; the rest a reply
//              to a number question and a command-line word
//           3  form: the next 4 bytes (zeros where they are missing) as an
//              int and as a float, written in the number form and read
//              back by the scanner
// Besides the sanitizers, each part checks what its header promises (a key
// takes bytes it was given, the cursor stays in the line, a written number
// reads back as itself); a broken promise aborts.
//
// PELATONE_FUZZ_REPORT set: each input writes to standard error what it
// reached ("reached PART WHAT"), for fuzz/check_keys.py.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_form.h"
#include "console/number_scanner.h"
#include "console/reply_editor.h"
#include "console/reply_view.h"
#include "dos/devices/key_decoder.h"
#include "dos/devices/video.h"

namespace {

using pelatone::dos::DecodedKey;
using pelatone::dos::KeyCode;

bool reporting = false;

void reached(const char* part, const char* what) {
  if (reporting) std::fprintf(stderr, "reached %s %s\n", part, what);
}

void check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// The keys of `bytes` as the keyboard takes them: one byte first, one more
// while the decoder waits for the rest of a sequence, and the bytes decoded
// as they are once no more come. Calls `take` with each key.
template <typename Take>
void decodeAll(std::string_view bytes, Take take) {
  while (!bytes.empty()) {
    std::size_t window = 1;
    std::optional<DecodedKey> decoded = pelatone::dos::decodeKey(bytes.substr(0, window), false);
    while (!decoded) {
      if (window < bytes.size()) {
        ++window;
        decoded = pelatone::dos::decodeKey(bytes.substr(0, window), false);
      } else {
        decoded = pelatone::dos::decodeKey(bytes.substr(0, window), true);
        check(decoded.has_value(), "complete bytes make a key");
      }
    }
    check(decoded->length >= 1 && decoded->length <= window,
          "a key takes at least one of the bytes it was given, and no more");
    take(decoded->key);
    bytes.remove_prefix(decoded->length);
  }
  check(pelatone::dos::decodeKey({}, true).has_value() &&
            pelatone::dos::decodeKey({}, true)->key.code == KeyCode::endOfInput,
        "no bytes are the end of input");
}

void fuzzKeys(std::string_view bytes) {
  decodeAll(bytes, [](pelatone::dos::Key key) {
    switch (key.code) {
      case KeyCode::character: reached("keys", "character"); break;
      case KeyCode::left:
      case KeyCode::right:
      case KeyCode::home:
      case KeyCode::end:
      case KeyCode::ctrlEnd:
      case KeyCode::del:
      case KeyCode::insert: reached("keys", "sequence"); break;
      default: break;
    }
  });
}

// Where the reply views draw: nothing is read back from it.
int nullFd = -1;

void fuzzEditor(std::uint8_t limit, bool terminal, std::string_view bytes) {
  using pelatone::console::ReplyEditor;
  using pelatone::console::ReplyView;
  // Each line is drawn as the reply line draws it, on a screen of its own
  // for each input (so that no input depends on the one before).
  pelatone::dos::Video video(nullFd, terminal);
  std::optional<ReplyEditor> editor(std::in_place, limit);
  std::optional<ReplyView> view(std::in_place, video, std::uint8_t{0x07});
  decodeAll(bytes, [&](pelatone::dos::Key key) {
    const ReplyEditor::Step step = editor->press(key);
    const std::string& text = editor->text();
    check(text.size() <= limit, "the line holds no more than its limit");
    check(editor->cursor() <= text.size(), "the cursor stays in the line");
    check(!step.shownFrom || *step.shownFrom <= text.size(),
          "what is shown again begins in the line");
    if (step.shownFrom) view->show(text, editor->cursor(), *step.shownFrom);
    check(video.cursorRow() >= 1 && video.cursorRow() <= pelatone::dos::Video::rows,
          "the view keeps the cursor on the screen");
    if (step.ending == ReplyEditor::Ending::none) return;
    view->showComplete(text);
    if (step.ending == ReplyEditor::Ending::entered && !text.empty()) {
      reached("editor", "entered");
      reached("view", terminal ? "live" : "whole");
    }
    video.lineEnd();
    editor.emplace(limit);  // the next reply line
    view.emplace(video, std::uint8_t{0x07});
  });
  // The keyboard's key once the bytes have run out.
  check(editor->press({KeyCode::endOfInput}).ending == ReplyEditor::Ending::inputEnded,
        "the end of input ends the line");
}

void fuzzScanner(std::uint8_t start, std::string_view reply) {
  using pelatone::console::ReplyNumberOutcome;
  const double word = pelatone::console::numericValueOfWord(reply);
  check(!std::isnan(word), "a word's value is a number");
  if (start > reply.size()) return;
  const auto number = pelatone::console::scanReplyNumber(reply, start);
  if (!number) return;
  check(number->end > start && number->end <= reply.size(),
        "a number ends behind its start, in the reply");
  if (number->outcome != ReplyNumberOutcome::accepted) {
    check(number->value == 0.0f, "a refused number has the value 0");
    return;
  }
  reached("scanner", "accepted");
}

// The number form without its sign position's blank and its closing blank,
// as a word the scanner reads.
std::string_view wordOf(const std::string& form) {
  std::string_view word = form;
  check(word.size() >= 2 && (word.front() == ' ' || word.front() == '-') && word.back() == ' ',
        "a number form has a sign position and a closing blank");
  word.remove_suffix(1);
  if (word.front() == ' ') word.remove_prefix(1);
  return word;
}

void fuzzForm(std::string_view bytes) {
  using pelatone::console::numberForm;
  using pelatone::console::numericValueOfWord;
  char four[4] = {};
  bytes.copy(four, sizeof four);
  std::int32_t whole = 0;
  float real = 0.0f;
  std::memcpy(&whole, four, sizeof four);
  std::memcpy(&real, four, sizeof four);
  check(numericValueOfWord(wordOf(numberForm(whole))) == whole,
        "an integer reads back as itself");
  if (!std::isfinite(real)) return;
  const std::string form = numberForm(real);
  const double back = numericValueOfWord(wordOf(form));
  // Seven significant digits, rounded: within half a unit of the seventh
  // (and a hair more for the scanner's own double rounding).
  check(std::fabs(back - real) <= 5.000001e-7 * std::fabs(real),
        "a float reads back within its seven digits");
  reached("form", form.find('E') != std::string::npos ? "exponent" : "plain");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reporting = std::getenv("PELATONE_FUZZ_REPORT") != nullptr;
  nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nullFd < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto second = rest.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(rest[0]);
  const std::string_view afterSecond = rest.empty() ? rest : rest.substr(1);
  switch (data[0] % 4) {
    case 0: fuzzKeys(rest); break;
    case 1: fuzzEditor(second, (data[0] / 4) % 2 == 0, afterSecond); break;
    case 2: fuzzScanner(second, afterSecond); break;
    case 3: fuzzForm(rest); break;
  }
  return 0;
}
