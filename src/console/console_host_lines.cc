// Lines for the host rather than the screen: one-line messages on standard
// error that a script (or cron's mail) can read, and the version line.
#include <string>

#include "console/console.h"
#include "console/shell_quoting.h"

namespace pelatone::console {

void Console::writeErrorLine(std::string_view message) {
  if (!devices_.errorOutput) return;
  // On a terminal the line follows what the screen has shown so far.
  if (devices_.errorOutput->screenIsTerminal()) devices_.video.flush();
  std::string line = "pelatone: ";
  line += message;
  devices_.errorOutput->writeLine(line);
}

bool Console::notesEndings() const {
  return devices_.errorOutput && !devices_.errorOutput->screenIsTerminal();
}

void Console::noteEnding(std::string_view message) {
  if (notesEndings()) writeErrorLine(message);
}

void Console::noteError(int code, std::string_view words,
                        std::optional<std::string_view> fileName, std::string_view cause) {
  std::string message;
  if (fileName) message = quotedName(*fileName) + ": ";
  message += "error " + std::to_string(code);
  if (!words.empty()) {
    message += ": ";
    message += words;
  }
  if (!cause.empty()) {
    message += "; ";
    message += cause;
    // A cause is what the screen's report cannot tell, so a terminal gets
    // the line too.
    writeErrorLine(message);
    return;
  }
  noteEnding(message);
}

void Console::noteInterrupted() { noteEnding("interrupted"); }

void Console::noteEndOfInput() { noteEnding("end of input while a reply was awaited"); }

void Console::noteLeftBehind(std::string_view file, std::string_view what) {
  std::string message = "'";
  message += file;
  message += "' left behind ";
  message += what;
  writeErrorLine(message);
}

void Console::writeHostLine(std::string_view text) { devices_.video.putHostLine(text); }

}  // namespace pelatone::console
