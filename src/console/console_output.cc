#include <cstdint>

#include "console/console.h"
#include "console/number_form.h"

namespace pelatone::console {

namespace {
constexpr std::size_t kLongText = 256;
}  // namespace

// The line-fit rule: a text that does not fit behind what already stands
// on the line (or that is 256 characters or more) begins on a line of its
// own; then it is written, wrapping at the right edge. A carriage return
// inside the text ends the line.
void Console::writeText(std::string_view text) {
  dos::Video& video = devices_.video;
  const int column = video.cursorColumn();
  const std::size_t columnsLeft =
      static_cast<std::size_t>(dos::Video::columns - column + 1);
  if (column != 1 && (text.size() >= kLongText || text.size() > columnsLeft)) {
    video.lineEnd();
  }
  video.putText(text, static_cast<std::uint8_t>(attribute_));
}

void Console::writeLine(std::string_view text) {
  if (!text.empty()) writeText(text);  // the empty text moves nothing
  devices_.video.lineEnd();
}

void Console::writeNumber(int value, bool lineEnd) {
  writeText(numberForm(value));
  if (lineEnd) devices_.video.lineEnd();
}

void Console::writeNumber(float value, bool lineEnd) {
  writeText(numberForm(value));
  if (lineEnd) devices_.video.lineEnd();
}

}  // namespace pelatone::console
