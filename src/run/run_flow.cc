#include "run/run_flow.h"

#include <cstring>
#include <new>
#include <string>

#include "console/program_end.h"
#include "convert/convert_file.h"
#include "dos/files/dos_names.h"
#include "dos/process/stop_signals.h"
#include "errors/advice_table.h"
#include "errors/failure.h"
#include "run/arguments.h"
#include "run/banner_clock.h"
#include "run/command_line_refusal.h"
#include "run/failure_line.h"
#include "run/input_search.h"
#include "run/last_resort_report.h"
#include "run/report_error.h"
#include "run/screen_colours.h"

namespace pelatone {
namespace {

constexpr float kChimeToneTicks = 0.03f;

// A word of the job as the user typed it: the command line's typed word
// where the job took it from there (upper-cased), else the job's own text,
// as the prompt gave it.
std::string typedFormOf(const std::string& jobWord, const CommandLine& commandLine,
                        std::size_t index) {
  const bool fromLine = index < commandLine.words.size() &&
                        index < commandLine.typedWords.size() &&
                        commandLine.words[index] == jobWord;
  if (fromLine && dos::equalsIgnoringCase(commandLine.typedWords[index], jobWord))
    return commandLine.typedWords[index];
  return jobWord;
}

// The host spelling a new target takes: the typed output pattern on the
// found file's host name. The DOS layer compares names as before; only a
// file it creates takes the spelling.
void spellTarget(Program& p, const OutputPattern& typedOutput) {
  auto& s = p.state;
  const std::string& hostName = p.machine.interrupts.foundHostName();
  typedOutput.putName(hostName.empty() ? std::string_view(s.foundName) : hostName,
                      s.spelledTarget);
  p.machine.files.spellNewName(s.targetPath, s.spelledTarget);
}

// One run, from keeping the screen's colours to the chime: the command line,
// the banner, the questions left open and every conversion. Ends the program.
[[noreturn]] void runOnce(Program& p) {
  auto& console = p.console;
  auto& job = p.state.job;
  keepScreenColours(console);
  readArguments(console, p.commandLine, job);
  refuseDashWord(console, p.commandLine, p.machine.files);
  refuseExpandedWords(console, p.commandLine, p.machine.files);
  if (job.inputPattern.empty()) console.clearScreen();

  console.writeLine("");
  console.writeText("Pelatone v" PELATONE_VERSION
                    "   Sound Format Converter Utility by Jorn Taveck :(  ");
  console.writeLine(clockText(console));
  console.writeLine("");

  if (job.inputPattern.empty()) {
    job.inputPattern = console.askLine("Enter input filename: ");
    console.writeLine("");
  }
  if (job.outputPattern.empty()) {
    job.outputPattern = console.askLine("Enter output filename: ");
    console.writeLine("");
  }
  p.state.typedOutputPattern = typedFormOf(job.outputPattern, p.commandLine, 1);
  if (!job.targetGiven()) askTargetFormat(p);
  // A refused letter brings the format question back, then a new search.
  while (!convertMatches(p)) askTargetFormat(p);
  noteUnseenNames(console, job.inputPattern, p.machine.files);

  completionChime(console);
  endProgram(kExitNormal);
}

// Every way out of a conversion comes through here (the error trap, a
// start-over, the end of the program, the last resort): the record file's
// handle is given back, and a conversion the run leaves unfinished leaves
// no target behind that is not a finished conversion.
void leaveConversion(Program& p) {
  abandonConversion(p.console, p.workingFile, p.state.target);
}

// Closes what is open and gives the host back what the program changed.
int finish(Program& p, const ProgramEnd& end) {
  auto& m = p.machine;
  leaveConversion(p);
  p.console.stopTones();
  if (end.waitForKey && m.keyboard.isTerminal() && m.video.isTerminal()) {
    m.keyboard.discardTypeAhead();
    p.console.writeLine("");
    p.console.writeLine("Hit any key to return to system");
    m.video.flush();
    m.keyboard.waitForKey();
    p.console.writeLine("");
  }
  m.video.restoreColours();
  m.video.flush();
  m.keyboard.leaveRawMode();
  switch (end.cause) {
    case EndCause::interrupted: p.console.noteInterrupted(); break;
    case EndCause::endOfInput: p.console.noteEndOfInput(); break;
    case EndCause::readError:
      p.console.writeErrorLine(std::string("read error: ") +
                               std::strerror(m.keyboard.readError()));
      break;
    case EndCause::none: break;
  }
  // What the screen could not show is told, and the run counts as failed;
  // the conversions made stand.
  if (const int error = m.video.writeError()) {
    p.console.writeErrorLine(std::string("write error: ") + std::strerror(error));
    if (end.status == kExitNormal) return kExitAfterError;
  }
  // A stop signal that no safe point saw (it came with the last output, or
  // during the wait for a key) still tells the caller that the run was cut.
  if (const int signal = dos::pendingStopSignal()) {
    if (end.cause != EndCause::interrupted) p.console.noteInterrupted();
    return 128 + signal;
  }
  return end.status;
}

}  // namespace

void lastResort(Program& p, int code, const char* place) {
  leaveConversion(p);
  lastResortReport(p.machine.video, code, place);
  p.console.noteError(code, errorWordsOf(code));
  throw ProgramEnd{kExitAfterError, true};
}

void resetRun(Program& p) {
  p.console.stopTones();
  leaveConversion(p);
  p.state = RunState{};
}

void askTargetFormat(Program& p) {
  p.state.job.chooseTarget(p.console.askQuestion(
      "Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:"));
}

bool convertMatches(Program& p) {
  auto& console = p.console;
  auto& s = p.state;
  clearTransferArea(s);
  setTransferArea(console, s);
  s.directoryPrefix = directoryPrefixOf(s.job.inputPattern);
  // The job's patterns stay as they are while its files are converted.
  const OutputPattern output(s.job.outputPattern);
  const OutputPattern typedOutput(s.typedOutputPattern);
  findFirstInput(console, s, output);
  if (s.foundName.empty()) raise(kFileNotFound, s.job.inputPattern);
  spellTarget(p, typedOutput);

  ConversionContext context{console, p.workingFile, s.job, s.header, s.target};
  do {
    s.sourcePath.assign(s.directoryPrefix).append(s.foundName);
    s.pathInConversion = s.sourcePath;
    const ConversionOutcome outcome = convertFile(context, s.sourcePath, s.targetPath);
    s.pathInConversion.clear();
    if (outcome == ConversionOutcome::formatRefused) return false;
    setTransferArea(console, s);
    findNextInput(console, s, output);
    if (!s.foundName.empty()) spellTarget(p, typedOutput);
  } while (!s.foundName.empty());
  return true;
}

void completionChime(console::Console& console) {
  for (int frequency = 1000; frequency <= 5000; frequency += 200)
    console.playTone(frequency, kChimeToneTicks);
  for (int frequency = 5000; frequency >= 1000; frequency -= 100)
    console.playTone(frequency, kChimeToneTicks);
  // The end stops every tone: the last ones are heard first.
  console.waitForTones();
}

namespace {

// The error trap: reports the failure and decides how the run goes on.
AfterReport trap(Program& p, const Failure& failure) {
  leaveConversion(p);  // before the report, which may end the program
  p.state.error.errorCode = failure.code();
  p.state.error.fileName = failure.fileName();
  p.state.error.cause = failure.cause();
  if (!p.state.error.fileName && !p.state.pathInConversion.empty())
    p.state.error.fileName = p.state.pathInConversion;
  try {
    return reportError(p.console, p.state.error, p.state.job.targetGiven());
  } catch (const Failure& during) {
    lastResort(p, during.code(), "the error report");
  }
}

}  // namespace

int runProgram(Program& p) {
  try {
    for (;;) {
      AfterReport next = AfterReport::endProgram;
      try {
        runOnce(p);
      } catch (const Failure& failure) {
        next = trap(p, failure);
      } catch (const std::bad_alloc&) {
        next = trap(p, Failure(kOutOfStringSpace));
      }
      if (next == AfterReport::endProgram) {
        noteFailure(p.console, p.state.error, p.machine.files, p.commandLine,
                    p.state.job.targetFormat);
        endProgram(kExitAfterError);
      }
      resetRun(p);  // and the flow runs again from its first step
    }
  } catch (const ProgramEnd& end) {
    return finish(p, end);
  }
}

}  // namespace pelatone
