/*
 * Edits a one-line reply key by key. press() applies a key to text_, cursor_ and inserting_, and
 * returns a Step with the index from which the text changed, a refusal, or the way the input
 * ended. The edits keep cursor_ within the text and add characters only up to limit_.
 */
#include "console/reply_editor.h"

#include <algorithm>

namespace pelatone::console {

using dos::KeyCode;

ReplyEditor::Step ReplyEditor::press(dos::Key key) {
  switch (key.code) {
    case KeyCode::character: return type(key.character);
    case KeyCode::enter: return Step{{}, false, Ending::entered};
    case KeyCode::backspace:
      if (cursor_ == 0) return {};
      // The cursor steps back first, so it then names both the erased character and the start of
      // the change.
      text_.erase(--cursor_, 1);
      return Step{cursor_};
    case KeyCode::del:
      if (cursor_ == text_.size()) return {};
      text_.erase(cursor_, 1);
      return Step{cursor_};
    case KeyCode::left: return cursor_ > 0 ? movedTo(cursor_ - 1) : Step{};
    case KeyCode::right:
      // At the end of the text there is nothing to step over, so the key appends a blank and can
      // be refused when the line is full.
      return cursor_ < text_.size() ? movedTo(cursor_ + 1) : insertBlanks(1);
    case KeyCode::home: return movedTo(0);
    case KeyCode::end: return movedTo(text_.size());
    case KeyCode::ctrlEnd:
      text_.erase(cursor_);
      return Step{cursor_};
    case KeyCode::escape:
      text_.clear();
      cursor_ = 0;
      return Step{0};
    case KeyCode::insert:
      inserting_ = !inserting_;
      return {};
    // Fills up to the next multiple of 8: a cursor at 3 gets 5 blanks, one at 8 gets 8.
    case KeyCode::tab: return insertBlanks(8 - cursor_ % 8);
    case KeyCode::ctrlC: return Step{{}, false, Ending::interrupted};
    case KeyCode::ctrlD:
      // On an empty line it ends the input, as it does on a terminal in
      // line mode; inside a line it has no meaning.
      if (!text_.empty()) return {};
      return Step{{}, false, Ending::inputEnded};
    case KeyCode::endOfInput: return Step{{}, false, Ending::inputEnded};
    case KeyCode::other: return {};
  }
  return {};
}

ReplyEditor::Step ReplyEditor::type(std::uint8_t c) {
  // Overtyping leaves the length alone, so it works on a full line; at the end of the text even
  // this mode has to add a character.
  if (!inserting_ && cursor_ < text_.size()) {
    text_[cursor_++] = static_cast<char>(c);
  } else if (text_.size() >= limit_) {
    return Step{{}, true};
  } else {
    text_.insert(cursor_++, 1, static_cast<char>(c));
  }
  return Step{cursor_ - 1};
}

// Blanks at the cursor, as many as fit; refused when not all of them do.
ReplyEditor::Step ReplyEditor::insertBlanks(std::size_t count) {
  // The subtraction is unsigned and relies on the text never being longer than limit_.
  const std::size_t fitting = std::min(count, limit_ - text_.size());
  text_.insert(cursor_, fitting, ' ');
  cursor_ += fitting;
  Step step;
  if (fitting > 0) step.shownFrom = cursor_ - fitting;
  step.refused = fitting < count;
  return step;
}

ReplyEditor::Step ReplyEditor::movedTo(std::size_t cursor) {
  cursor_ = cursor;
  // A move changes no character, so the reported index lies behind the last one.
  return Step{text_.size()};
}

}  // namespace pelatone::console
