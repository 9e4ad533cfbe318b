#include "console/reply_line.h"

#include <string_view>

#include "console/program_end.h"
#include "console/reply_editor.h"
#include "console/reply_view.h"
#include "console/stop_signal_end.h"
#include "dos/process/stop_signals.h"

namespace pelatone::console {
namespace {

using dos::Video;

// "*Break*" and a line end behind the reply, then the end of the program.
[[noreturn]] void breakOff(Video& video, std::uint8_t attribute, EndCause cause,
                           bool waitForKey = false, int status = kExitInterrupted) {
  for (char c : std::string_view("*Break*")) {
    video.putCharacter(static_cast<std::uint8_t>(c), attribute);
  }
  video.lineEnd();
  video.flush();
  throw ProgramEnd{status, waitForKey, cause};
}

// The end of input, a read error, or the stop signal that cut the reading
// short. A read error ends the run as the end of input does, but counts as
// a failure.
[[noreturn]] void inputEnded(const dos::Keyboard& keyboard, Video& video,
                             std::uint8_t attribute) {
  endIfStopSignalled(video, attribute);
  if (keyboard.readError() != 0) {
    breakOff(video, attribute, EndCause::readError, false, kExitAfterError);
  }
  breakOff(video, attribute, EndCause::endOfInput);
}

std::string readPipedReply(dos::Keyboard& keyboard, Video& video,
                           std::uint8_t attribute) {
  std::optional<dos::LineRead> line = keyboard.readLine(kReplyLimit);
  // A line cut short by a stop signal is no reply.
  if (!line || dos::pendingStopSignal() != 0) inputEnded(keyboard, video, attribute);
  if (video.echoShown()) {
    video.echoedLine(line->text, attribute);
  } else {
    for (char c : line->text) video.putCharacter(static_cast<std::uint8_t>(c), attribute);
  }
  video.flush();
  for (std::size_t i = 0; i < line->refused; ++i) video.bell();
  return std::move(line->text);
}

// A reply typed on a terminal: the editor takes the keys, the view shows
// what each of them changed.
std::string readTypedReply(dos::Keyboard& keyboard, Video& video, std::uint8_t attribute) {
  ReplyEditor editor(kReplyLimit);
  ReplyView view(video, attribute);
  for (;;) {
    const ReplyEditor::Step step = editor.press(keyboard.readKey());
    if (step.shownFrom) view.show(editor.text(), editor.cursor(), *step.shownFrom);
    if (step.refused) video.bell();
    switch (step.ending) {
      case ReplyEditor::Ending::none: break;
      case ReplyEditor::Ending::entered:
        view.showComplete(editor.text());
        return editor.text();
      case ReplyEditor::Ending::interrupted:
        keyboard.discardTypeAhead();
        view.showComplete(editor.text());
        breakOff(video, attribute, EndCause::interrupted, true);
      case ReplyEditor::Ending::inputEnded:
        view.showComplete(editor.text());
        inputEnded(keyboard, video, attribute);
    }
  }
}

}  // namespace

std::string readReplyLine(dos::Keyboard& keyboard, Video& video,
                          std::uint8_t attribute) {
  if (!keyboard.isTerminal()) return readPipedReply(keyboard, video, attribute);
  dos::RawMode raw(keyboard);
  return readTypedReply(keyboard, video, attribute);
}

}  // namespace pelatone::console
