// The console and DOS services every other part uses: text and number
// output with the line-fit rule, the three asking forms, the bell, the
// screen, speaker tones, the command interpreter, the time of day, the
// command tail and software interrupts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/copied_target.h"
#include "console/source_look.h"
#include "dos/command/command_interpreter.h"
#include "dos/devices/clock.h"
#include "dos/devices/error_output.h"
#include "dos/devices/keyboard.h"
#include "dos/devices/speaker.h"
#include "dos/devices/video.h"
#include "dos/search/interrupts.h"

namespace pelatone::console {

/// The host stand-ins the console works on.
struct Devices {
  dos::Video& video;
  dos::Keyboard& keyboard;
  dos::Speaker& speaker;
  dos::CommandInterpreter& interpreter;
  dos::Interrupts& interrupts;
  dos::Clock& clock;
  /// Standard error; a console without one drops what would go there.
  dos::ErrorOutput* errorOutput = nullptr;
};

class Console {
 public:
  explicit Console(Devices devices) : devices_(std::move(devices)) {}

  // Output (console_output.cc).
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  void writeNumber(int value, bool lineEnd);
  void writeNumber(float value, bool lineEnd);

  // Asking (console_asking.cc). End of input ends the program (status 130);
  // Ctrl+C writes "*Break*" and ends it the same way; a stop signal from the
  // host ends it with 128 plus the signal's number (endByStopSignal). When
  // standard input is a terminal and standard output is not, each prompt
  // goes to standard error as well, for the person typing.
  std::string askLine(std::string_view prompt);
  std::string askQuestion(std::string_view prompt);
  float askNumber(std::string_view prompt);

  // Sounds and screen (console_screen.cc).
  void beep();
  void clearScreen();
  void playTone(int frequency, float duration);
  /// Waits until the tones queued have played and been heard (for a short
  /// while at most: Speaker::waitHeard).
  void waitForTones();
  void stopTones();
  int cursorRow() const;
  int cursorColumn() const;
  int attributeAt(int row, int column);
  void setColours(int foreground, int background);
  /// The attribute byte of later output.
  int outputAttribute() const { return attribute_; }

  // Lines for the host (console_host_lines.cc).
  /// "pelatone: " and the message as one line on standard error.
  void writeErrorLine(std::string_view message);
  /// True when endings are noted: standard output is not a terminal, whose
  /// screen says it.
  bool notesEndings() const;
  /// The line a script reads for an ending that is not a normal end; written
  /// only when notesEndings.
  void noteEnding(std::string_view message);
  /// "error 53: File not found", or "error N" alone for empty words; behind
  /// "'NAME': " for a failure that concerns a file, and with "; " and the
  /// cause when one is given. A line with a cause is written whatever the
  /// screen is; one without, only when notesEndings.
  void noteError(int code, std::string_view words,
                 std::optional<std::string_view> fileName = std::nullopt,
                 std::string_view cause = {});
  /// "interrupted": Ctrl+C or a signal ended the run.
  void noteInterrupted();
  /// "end of input while a reply was awaited".
  void noteEndOfInput();
  /// "'FILE' left behind WHAT": a file that a failed clean-up left, and in
  /// what state; written whatever the screen is.
  void noteLeftBehind(std::string_view file, std::string_view what);
  /// The text and a line end on standard output in the host's own form
  /// (LF), outside the screen.
  void writeHostLine(std::string_view text);

  // DOS (console_dos.cc).
  /// A command of any length the host can pass. An interpreter that cannot
  /// be started raises the failure table's code for the reason. A stop
  /// signal that came while the command ran ends the program once it has
  /// ended.
  dos::CommandOutcome runCommand(std::string_view command);
  /// Copies sourcePath to targetPath by the command "copy", its messages
  /// discarded. A copy known to have failed raises its cause (or ends the
  /// program for a stop signal). Gives the outcome: whether it is known,
  /// whether the target is the source's own file, and the copy made, kept
  /// open as a replacement of the target (CopyTarget::keptOpen). A stop signal that
  /// came during a copy that was made is left to the caller's next safe
  /// point, once it has taken note of the target. The built-in COPY shows
  /// its source to the look, when one is given, before it copies: a
  /// source the look does not accept gives a declined outcome, with
  /// nothing made.
  dos::CommandOutcome copyFile(const std::string& sourcePath, const std::string& targetPath,
                               SourceLook* look = nullptr);
  /// True when copyFile shows the source to its look: the built-in
  /// interpreter copies. A program named by COMSPEC copies on its own.
  bool copyShowsSource() const { return devices_.interpreter.showsCopySource(); }
  /// For a copy that does not show its source: opens the source through
  /// the DOS files and shows it to the look the same way. True when the
  /// look refuses it; a source accepted, or one that cannot be opened or
  /// read here, is left to the copy.
  bool refusedBeforeCopy(const std::string& sourcePath, SourceLook& look);

  // A conversion's target (console_target.cc).
  /// Copies sourcePath to targetPath as copyFile does, and gives what the
  /// copy made: nothing when the look declined the source, otherwise the
  /// copy kept open and what stands under targetPath, the input itself or
  /// the copy.
  TargetCopy copyForTarget(const std::string& sourcePath, const std::string& targetPath,
                           SourceLook* look);
  /// Gives the copy, written and closed, the target's name (path). Gives
  /// the failure to raise when it cannot: the copy is then removed, or left
  /// set for the clean-up.
  TargetNaming nameTarget(CopiedTarget& target, const std::string& path);
  /// Once the conversion has the name: removes the old file a host
  /// program's copy stood in for. Gives the failure to raise when it
  /// cannot, naming the hidden name it stays under.
  std::optional<Failure> dropSetAside(CopiedTarget& target);
  /// Removes the copy, or writes back the kept bytes of a target converted
  /// in place and gives it its length again. Never raises; gives what was
  /// left when this clean-up failed. The working file must be closed.
  std::optional<LeftBehind> abandonTarget(CopiedTarget& target, const std::string& path,
                                          const KeptHead& kept);
  /// Lists the entry for a name by the command "dir", on the screen.
  void listDirectory(const std::string& name);
  /// A safe point: a stop signal from the host that has come ends the
  /// program here (endByStopSignal); otherwise nothing happens.
  void stopIfSignalled();
  /// "hh:mm:ss", seconds rounded from the hundredths; the hour may read 24.
  std::string timeOfDay();
  /// A number outside 0 to 255 becomes -1 and nothing is raised.
  void callInterrupt(int& number, const dos::RegisterRecord& in,
                     dos::RegisterRecord& out, dos::DataSegment& data);

 private:
  /// The prompt, "? ", the reply line and a line end; gives the reply.
  std::string askReply(std::string_view prompt);
  /// A prompt where the cursor stands (no line-fit rule), wrapping at the
  /// edge; a carriage return in it ends the line. Also on standard error
  /// when that shows prompts.
  void writePrompt(std::string_view prompt);
  /// The reply line at the cursor, in the output attribute.
  std::string readReply();
  /// Runs the command, the screen flushed and the speaker quiet first; no
  /// safe point.
  dos::CommandOutcome interpret(std::string_view command,
                                dos::CopyTarget copied = dos::CopyTarget::replaced,
                                dos::SourceCheck* check = nullptr);

  Devices devices_;
  int attribute_ = 0x07;
  std::string copyCommand_;  // the text of the last copyFile's command
};

}  // namespace pelatone::console
