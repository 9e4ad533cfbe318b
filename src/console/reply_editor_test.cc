// The reply line's editing, key by key, without a terminal.
#include "console/reply_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/reply_line.h"

namespace pelatone::console {
namespace {

using dos::Key;
using K = dos::KeyCode;
using Ending = ReplyEditor::Ending;
using Keys = std::vector<Key>;

// The cast makes each character an unsigned code, so one above 7Fh does not go into the key as a
// negative value.
Keys typed(std::string_view characters) {
  Keys keys;
  for (char c : characters) keys.push_back(Key{K::character, static_cast<std::uint8_t>(c)});
  return keys;
}

// Joins key sequences in the order they are pressed. The left side is taken by value, so the
// shared constants below stay as they are when a case begins with one of them, as kCtrlD +
// typed("c") does.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each constant is a sequence of one key rather than a bare key, because operator+ joins sequences
// only.
const Keys kEnter{{K::enter}}, kBackspace{{K::backspace}}, kDel{{K::del}}, kLeft{{K::left}},
    kRight{{K::right}}, kHome{{K::home}}, kEnd{{K::end}}, kCtrlEnd{{K::ctrlEnd}},
    kEsc{{K::escape}}, kIns{{K::insert}}, kTab{{K::tab}}, kCtrlC{{K::ctrlC}},
    kCtrlD{{K::ctrlD}}, kEndOfInput{{K::endOfInput}}, kOther{{K::other}};

// What a run of keys leaves behind. The bells add up over the whole run, while the ending is that
// of the last key pressed.
struct Edited {
  std::string text;
  std::size_t cursor = 0;
  int bells = 0;
  Ending ending = Ending::none;
};

// The keys pressed one by one until one of them ends the reply.
Edited edit(const Keys& keys, std::size_t limit = kReplyLimit) {
  // A new editor for each run: insert mode switched on by one case cannot reach the next.
  ReplyEditor editor(limit);
  Edited edited;
  for (const Key& key : keys) {
    const ReplyEditor::Step step = editor.press(key);
    edited.bells += step.refused ? 1 : 0;
    edited.ending = step.ending;
    // Keys behind the ending one are never pressed. "ab", Home, Enter, "c" therefore leaves "ab"
    // with the cursor at 0, where Home put it.
    if (step.ending != Ending::none) break;
  }
  edited.text = editor.text();
  edited.cursor = editor.cursor();
  return edited;
}

// Tab positions count from the start of the reply. After "ab" the cursor is at 2, so Tab adds 6
// blanks; "c" lands at 8 and leaves the cursor at 9; two more Tabs lead to 16 and 24, "d" lands at
// 24 and the cursor ends at 25.
TEST(ReplyEditor, KeysGiveTheLineAndItsCursor) {
  const struct {
    const char* what;
    Keys keys;
    std::string text;
    std::size_t cursor;
    // A case that names no ending also checks that none of its keys ended the reply.
    Ending ending = Ending::none;
  } cases[] = {
      {"plain", typed("abc"), "abc", 3},
      {"overwrite at the start", typed("abcd") + kHome + typed("xy"), "xycd", 2},
      {"Ins inserts", typed("abcd") + kHome + kIns + typed("xy"), "xyabcd", 2},
      {"Ins again overwrites", typed("ab") + kHome + kIns + typed("x") + kIns + typed("y"),
       "xyb", 2},
      {"Backspace", typed("abc") + kBackspace + kBackspace + typed("d"), "ad", 2},
      {"Backspace in the middle", typed("abcd") + kLeft + kBackspace, "abd", 2},
      {"Backspace at the start does nothing", typed("ab") + kHome + kBackspace, "ab", 0},
      {"Del at the cursor", typed("abc") + kHome + kDel, "bc", 0},
      {"Del at the end does nothing", typed("abc") + kDel, "abc", 3},
      {"Left then type", typed("abc") + kLeft + kLeft + typed("x"), "axc", 2},
      {"Left at the start does nothing", typed("ab") + kHome + kLeft, "ab", 0},
      {"Right at the end adds a blank", typed("ab") + kRight + typed("c"), "ab c", 4},
      {"Right over the text", typed("abc") + kHome + kRight + typed("x"), "axc", 2},
      {"Home and End", typed("abc") + kHome + kEnd + typed("d"), "abcd", 4},
      {"Ctrl+End erases to the end", typed("abcdef") + kHome + kRight + kRight + kCtrlEnd,
       "ab", 2},
      {"Esc erases the reply", typed("abc") + kEsc + typed("x"), "x", 1},
      {"Tab to the next multiple of 8", typed("ab") + kTab + typed("c") + kTab + kTab + typed("d"),
       "ab      c               d", 25},
      {"Tab inserts in the middle", typed("abcd") + kHome + kRight + kTab, "a       bcd", 8},
      {"Tab inserts while overwriting", typed("abcd") + kHome + kTab, "        abcd", 8},
      {"keys without meaning are ignored", typed("a") + kOther + typed("b"), "ab", 2},
      {"Enter ends the reply", typed("ab") + kHome + kEnter + typed("c"), "ab", 0,
       Ending::entered},
      {"Ctrl+C breaks off", typed("ab") + kCtrlC + typed("c"), "ab", 2, Ending::interrupted},
      {"Ctrl+D inside a reply is ignored", typed("ab") + kCtrlD + typed("c"), "abc", 3},
      {"Ctrl+D on an empty reply ends the input", kCtrlD + typed("c"), "", 0,
       Ending::inputEnded},
      {"Ctrl+D once Esc has emptied it", typed("ab") + kEsc + kCtrlD, "", 0, Ending::inputEnded},
      {"the end of input", typed("ab") + kEndOfInput, "ab", 2, Ending::inputEnded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Edited edited = edit(c.keys);
    EXPECT_EQ(edited.text, c.text);
    EXPECT_EQ(edited.cursor, c.cursor);
    // No case here reaches the limit, so a bell would be wrong even for keys that do nothing, such
    // as Backspace at the start or Del at the end.
    EXPECT_EQ(edited.bells, 0);
    EXPECT_EQ(edited.ending, c.ending);
  }
}

// The limit holds for the length of the line, not for the number of keys: on a full line "Z" still
// overwrites the first character, but "Y" after Ins would lengthen it and is refused. A Tab that
// fits in part adds what fits and rings once. After 250 characters it wants 6 blanks to reach 256,
// gets 5 and gives one bell; with limit 3, "a" and Tab give two blanks and one bell.
TEST(ReplyEditor, CharactersBeyondTheLimitAreRefused) {
  const std::string full(kReplyLimit, 'q');
  const struct {
    Keys keys;
    std::string text;
    int bells;
    std::size_t limit = kReplyLimit;
  } cases[] = {
      {typed(full), full, 0},
      {typed(full + "rs"), full, 2},
      {typed(full) + kRight + kTab, full, 2},
      {typed(full) + kHome + typed("Z") + kIns + typed("Y"), "Z" + full.substr(1), 1},
      {typed(std::string(250, 'q')) + kTab, std::string(250, 'q') + "     ", 1},
      {typed("abcd"), "abc", 1, 3},
      {typed("a") + kTab, "a  ", 1, 3},
  };
  for (const auto& c : cases) {
    // The length names the case, as the text itself may run to 255 characters.
    SCOPED_TRACE(c.text.size());
    const Edited edited = edit(c.keys, c.limit);
    EXPECT_EQ(edited.text, c.text);
    EXPECT_EQ(edited.bells, c.bells);
  }
}

// What a key tells the view to show again: from the first character it
// changed, or from the line's end when only the cursor moved.
TEST(ReplyEditor, EachKeyTellsWhereTheLineChanged) {
  const struct {
    const char* what;
    Keys before;
    Key key;
    // Moving the cursor in "abc" gives 3, the line's length, from which nothing needs drawing.
    // Right at the end gives 3 as well, but the line is then 4 long, so the view draws the new
    // blank. No value means that the key changed neither text nor cursor.
    std::optional<std::size_t> shownFrom;
    bool refused = false;
  } cases[] = {
      {"a character at the end", typed("abc"), Key{K::character, 'd'}, 3},
      {"a character over another", typed("abc") + kHome + kRight, Key{K::character, 'x'}, 1},
      {"a character inserted", typed("abc") + kHome + kIns, Key{K::character, 'x'}, 0},
      {"a character refused", typed("abc"), Key{K::character, 'x'}, std::nullopt, true},
      {"Backspace", typed("abc"), Key{K::backspace}, 2},
      {"Backspace at the start", typed("abc") + kHome, Key{K::backspace}, std::nullopt},
      {"Del", typed("abc") + kHome, Key{K::del}, 0},
      {"Del at the end", typed("abc"), Key{K::del}, std::nullopt},
      {"Left", typed("abc"), Key{K::left}, 3},
      {"Left at the start", typed("abc") + kHome, Key{K::left}, std::nullopt},
      {"Right over the text", typed("abc") + kHome, Key{K::right}, 3},
      {"Right at the end adds a blank", typed("abc"), Key{K::right}, 3},
      {"Home", typed("abc"), Key{K::home}, 3},
      {"End", typed("abc") + kHome, Key{K::end}, 3},
      {"Ctrl+End", typed("abc") + kLeft + kLeft, Key{K::ctrlEnd}, 1},
      {"Esc", typed("abc"), Key{K::escape}, 0},
      {"Ins", typed("abc"), Key{K::insert}, std::nullopt},
      {"Tab", typed("ab"), Key{K::tab}, 2},
      {"Tab refused", typed("abc"), Key{K::tab}, std::nullopt, true},
      {"Enter", typed("abc"), Key{K::enter}, std::nullopt},
      {"a key without meaning", typed("abc"), Key{K::other}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a limit of 3 the "abc" typed beforehand fills the line, so the next character or Tab
    // finds no room. The other cases get the full limit and cannot be refused.
    ReplyEditor editor(c.refused ? 3 : kReplyLimit);
    // The steps of the preparing keys are dropped; only the key under test is judged.
    for (const Key& key : c.before) editor.press(key);
    const ReplyEditor::Step step = editor.press(c.key);
    // Compared as optionals, so that "show from character 0", as after Esc, is not taken for
    // "nothing to show".
    EXPECT_EQ(step.shownFrom, c.shownFrom);
    EXPECT_EQ(step.refused, c.refused);
  }
}

}  // namespace
}  // namespace pelatone::console
