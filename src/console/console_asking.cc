// The three asking forms: the line form (the reply as typed), the question
// form (one text field) and the number question form (one number).
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/field_scanner.h"
#include "console/reply_line.h"

namespace pelatone::console {

void Console::writePrompt(std::string_view prompt) {
  devices_.video.putText(prompt, static_cast<std::uint8_t>(attribute_));
  devices_.video.flush();
  if (devices_.errorOutput) devices_.errorOutput->showPrompt(prompt);
}

std::string Console::readReply() {
  std::string reply =
      readReplyLine(devices_.keyboard, devices_.video, static_cast<std::uint8_t>(attribute_));
  if (devices_.errorOutput) devices_.errorOutput->promptAnswered();
  return reply;
}

std::string Console::askLine(std::string_view prompt) {
  // Raw from before the prompt shows, so that keys typed the moment it
  // appears are read as keys.
  stopIfSignalled();
  dos::RawMode raw(devices_.keyboard);
  writePrompt(prompt);
  std::string reply = readReply();
  writeLine();
  devices_.video.flush();
  return reply;
}

std::string Console::askReply(std::string_view prompt) {
  stopIfSignalled();
  writePrompt(prompt);
  writePrompt("? ");
  std::string reply = readReply();
  writeLine();
  return reply;
}

std::string Console::askQuestion(std::string_view prompt) {
  dos::RawMode raw(devices_.keyboard);
  for (;;) {
    std::optional<std::string> field = scanTextField(askReply(prompt));
    if (field) {
      devices_.video.flush();
      return std::move(*field);
    }
    writeLine();
    writeLine("Redo from start");
  }
}

float Console::askNumber(std::string_view prompt) {
  dos::RawMode raw(devices_.keyboard);
  for (;;) {
    const NumberField field = scanNumberField(askReply(prompt));
    switch (field.outcome) {
      case NumberField::Outcome::accepted:
        devices_.video.flush();
        return field.value;
      case NumberField::Outcome::overflow:
        writeLine();
        writeText("Overflow");
        break;
      case NumberField::Outcome::typeMismatch:
        writeLine();
        writeText("Type mismatch");
        break;
      case NumberField::Outcome::bad:
        break;
    }
    // The line end that ends a message line gives the empty line otherwise.
    writeLine();
    writeLine("Redo from start");
  }
}

}  // namespace pelatone::console
