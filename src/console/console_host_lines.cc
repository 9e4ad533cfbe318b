// Lines for the host rather than the screen: one-line messages on standard
// error that a script (or cron's mail) can read, and the version line.
#include <string>

#include "console/console.h"

namespace pelatone::console {

void Console::writeErrorLine(std::string_view message) {
  if (!d_.errorOutput) return;
  std::string line = "pelatone: ";
  line += message;
  d_.errorOutput->writeLine(line);
}

void Console::noteEnding(std::string_view message) {
  if (d_.errorOutput && !d_.errorOutput->screenIsTerminal()) writeErrorLine(message);
}

void Console::noteError(int code, std::string_view type) {
  std::string message = "error " + std::to_string(code);
  if (!type.empty()) {
    message += ": ";
    message += type;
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

void Console::writeHostLine(std::string_view text) { d_.video.putHostLine(text); }

}  // namespace pelatone::console
