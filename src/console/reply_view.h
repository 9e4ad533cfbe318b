// The typed reply on the screen, drawn through the video alone. The reply
// stands from where the cursor stood at the start; character i of the reply
// is at column (start column + i) mod 80 of the line (start column + i)
// div 80 below the first. When the screen is not a terminal, nothing is
// shown until the reply is complete, and then the reply is written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/devices/video.h"

namespace pelatone::console {

class ReplyView {
 public:
  /// A reply that begins at the video's cursor, in `attribute`.
  ReplyView(dos::Video& video, std::uint8_t attribute);

  /// The reply `text` as it now stands, drawn again from character `from`
  /// on (blanks over what an edit has removed), the cursor then put at
  /// character `cursor`.
  void show(std::string_view text, std::size_t cursor, std::size_t from);
  /// The reply complete on the screen, the cursor behind it.
  void showComplete(std::string_view text);

 private:
  void put(std::uint8_t c);
  void moveTo(std::string_view text, std::size_t target);

  dos::Video& video_;
  std::uint8_t attribute_;
  bool live_;                  // a terminal: shown as it is typed
  std::size_t startColumn_;    // 0-based column of the reply's first character
  std::size_t at_ = 0;         // reply position where the screen's cursor is
  bool wrapPending_ = false;   // the cursor waits beyond the right edge
  std::size_t drawn_ = 0;      // characters of the reply shown on the screen
};

}  // namespace pelatone::console
