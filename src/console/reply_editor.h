// The typed reply as a line being edited, key by key: its text, its cursor
// and the insert mode. What the screen shows is left to a view; each key
// tells it what of the line to show again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "dos/devices/key_decoder.h"

namespace pelatone::console {

class ReplyEditor {
 public:
  enum class Ending { none, entered, interrupted, inputEnded };

  /// What a key did.
  struct Step {
    /// The line is to be shown again from this character on, then the
    /// cursor; the line's length when only the cursor moved.
    std::optional<std::size_t> shownFrom;
    bool refused = false;  // a character or blank beyond the limit: the bell
    Ending ending = Ending::none;
  };

  /// A line of at most `limit` characters, empty and overwriting.
  explicit ReplyEditor(std::size_t limit) : limit_(limit) {}

  Step press(dos::Key key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  Step type(std::uint8_t c);
  Step insertBlanks(std::size_t count);
  Step movedTo(std::size_t cursor);

  std::size_t limit_;
  std::string text_;
  std::size_t cursor_ = 0;  // 0 to the line's length
  bool inserting_ = false;
};

}  // namespace pelatone::console
