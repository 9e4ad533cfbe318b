#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "console/stop_signal_end.h"
#include "dos/files/dos_names.h"
#include "errors/advice_table.h"
#include "errors/dos_failure_codes.h"

namespace pelatone::console {

namespace {
constexpr std::int16_t kFlagsLoaded = 0x0FD5;  // trap and interrupt-enable cleared
constexpr int kHighestInterrupt = 255;

// The name a failed copy failed on. A name with a blank inside reaches COPY
// as more words than it takes, and COPY cannot tell which name that was.
std::optional<std::string> copyFailedOn(const dos::CommandOutcome& copy,
                                        const std::string& sourcePath,
                                        const std::string& targetPath) {
  if (!copy.outcomeKnown) return std::nullopt;
  if (copy.failure.error == dos::DosError::badCommandLine) {
    const bool blankInSource =
        dos::withoutSurroundingBlanks(sourcePath).find(' ') != std::string_view::npos;
    return blankInSource ? sourcePath : targetPath;
  }
  return copy.sourceFailed ? sourcePath : targetPath;
}
}  // namespace

dos::CommandOutcome Console::interpret(std::string_view command, dos::CopyTarget copied,
                                       dos::SourceCheck* check) {
  devices_.video.flush();  // what was written stands before the command's own output
  devices_.speaker.stop();
  return devices_.interpreter.run(command, copied, check);
}

dos::CommandOutcome Console::runCommand(std::string_view command) {
  const dos::CommandOutcome outcome = interpret(command);
  stopIfSignalled();
  if (outcome.start != dos::CommandOutcome::Start::started)
    raiseDosFailure(outcome.failure.error, outcome.failure.step);
  return outcome;
}

dos::CommandOutcome Console::copyFile(const std::string& sourcePath,
                                     const std::string& targetPath, dos::SourceCheck* check) {
  // The text goes into a buffer kept from the last copy, so that a batch of
  // copies builds its commands without allocating.
  std::string& command = copyCommand_;
  command.assign("copy ");
  command.append(sourcePath).append(" ").append(targetPath).append(" >nul");
  const dos::CommandOutcome copy = interpret(command, dos::CopyTarget::keptOpen, check);
  // A leftover of a run that is gone, which the copy found beside its
  // target and could not remove, is said; the copy goes on without it.
  for (const dos::DosFiles::Unremoved& left : devices_.interpreter.files().takeUnremovedLeftovers()) {
    std::string why(meaningOf(failureCodeFor(left.failure)));
    if (const std::string reason = hostReason(left.failure.hostErrno); !reason.empty())
      why += "; " + reason;
    noteLeftBehind(left.path, "by a run that is gone: could not remove it: " + why);
  }
  const bool failed = copy.start != dos::CommandOutcome::Start::started ||
                      (copy.outcomeKnown && copy.failure.error != dos::DosError::none);
  if (failed) {
    // Nothing stands under the target: a stop signal ends the run here.
    stopIfSignalled();
    const std::optional<std::string> failedOn = copyFailedOn(copy, sourcePath, targetPath);
    if (!copy.cause.empty())
      raiseDosFailure(copy.failure.error, copy.failure.step, failedOn, copy.cause);
    raiseDosFailure(copy.failure, failedOn);
  }
  return copy;
}

void Console::listDirectory(const std::string& name) { runCommand("dir " + name); }

void Console::stopIfSignalled() {
  endIfStopSignalled(devices_.video, static_cast<std::uint8_t>(attribute_));
}

// Seconds rounded from the hundredths, carrying into minutes and hours; the
// hour is not wrapped, so the last half second of the day reads 24:00:00.
std::string Console::timeOfDay() {
  const dos::DosTime now = devices_.clock.now();
  int hours = now.hours;
  int minutes = now.minutes;
  int seconds = now.seconds + (now.hundredths >= 50 ? 1 : 0);
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours % 100, minutes, seconds);
  return text;
}

void Console::callInterrupt(int& number, const dos::RegisterRecord& in,
                            dos::RegisterRecord& out, dos::DataSegment& data) {
  if (number < 0 || number > kHighestInterrupt) {
    number = -1;
    return;
  }
  dos::RegisterRecord loaded = in;
  loaded.flags = static_cast<std::int16_t>(in.flags & kFlagsLoaded);
  const dos::RegisterRecord returned = devices_.interrupts.call(number, loaded, data);
  // A disk or an entry that could not be read ends the step, as DOS's
  // critical-error handler would: no file it was asked for is passed over.
  if (const dos::DosError failed = devices_.interrupts.searchFailure(); failed != dos::DosError::none)
    raiseDosFailure({failed, dos::DosStep::searching, devices_.interrupts.searchFailureErrno()},
                    devices_.interrupts.searchFailedOn());
  out = returned;
}

}  // namespace pelatone::console
