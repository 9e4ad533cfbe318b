#include "console/reply_view.h"

#include <algorithm>

namespace pelatone::console {
namespace {

constexpr std::size_t kWidth = dos::Video::columns;

}  // namespace

ReplyView::ReplyView(dos::Video& video, std::uint8_t attribute)
    : video_(video),
      attribute_(attribute),
      live_(video.isTerminal()),
      startColumn_(static_cast<std::size_t>(video.cursorColumn() - 1)) {}

void ReplyView::show(std::string_view text, std::size_t cursor, std::size_t from) {
  if (!live_) return;
  if (from < drawn_ || from < text.size()) {
    moveTo(text, from);
    for (std::size_t i = from; i < std::max(drawn_, text.size()); ++i) {
      put(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
    }
    drawn_ = text.size();
  }
  moveTo(text, cursor);
  video_.flush();
}

void ReplyView::showComplete(std::string_view text) {
  if (!live_) {
    for (char c : text) put(static_cast<std::uint8_t>(c));
    video_.flush();
    return;
  }
  show(text, text.size(), text.size());
}

// Writes one character where the cursor stands, at reply position at_.
void ReplyView::put(std::uint8_t c) {
  video_.putCharacter(c, attribute_);
  ++at_;
  wrapPending_ = (startColumn_ + at_) % kWidth == 0;
}

void ReplyView::moveTo(std::string_view text, std::size_t target) {
  if (target == at_) return;
  if (target > 0 && target == text.size() && (startColumn_ + target) % kWidth == 0) {
    // Behind a reply that fills its last line: the cursor waits beyond the
    // edge, which only writing the last character again can bring about.
    moveTo(text, target - 1);
    put(static_cast<std::uint8_t>(text[target - 1]));
    return;
  }
  const std::size_t here = startColumn_ + at_ - (wrapPending_ ? 1 : 0);
  const std::size_t there = startColumn_ + target;
  const int lines = static_cast<int>(there / kWidth) - static_cast<int>(here / kWidth);
  video_.moveCursor(lines, static_cast<int>(there % kWidth) + 1);
  at_ = target;
  wrapPending_ = false;
}

}  // namespace pelatone::console
