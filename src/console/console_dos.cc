#include <array>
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

/// COPY's source as a look sees it.
class CopySourceLooked final : public LookedSource {
 public:
  explicit CopySourceLooked(dos::CopySource& source) : source_(source) {}
  std::span<const std::uint8_t> head() const override { return source_.head(); }
  std::uint64_t length() const override { return source_.length(); }
  std::optional<std::size_t> readAt(std::uint64_t offset,
                                    std::span<std::uint8_t> bytes) override {
    return source_.readAt(offset, bytes);
  }

 private:
  dos::CopySource& source_;
};

/// The look as COPY's check of its source.
class LookAsCheck final : public dos::SourceCheck {
 public:
  explicit LookAsCheck(SourceLook& look) : look_(look) {}
  bool accepts(dos::CopySource& source) override {
    CopySourceLooked looked(source);
    return look_.accepts(looked);
  }

 private:
  SourceLook& look_;
};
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
                                     const std::string& targetPath, SourceLook* look) {
  // The text goes into a buffer kept from the last copy, so that a batch of
  // copies builds its commands without allocating.
  std::string& command = copyCommand_;
  command.assign("copy ");
  command.append(sourcePath).append(" ").append(targetPath).append(" >nul");
  std::optional<LookAsCheck> check;
  if (look != nullptr) check.emplace(*look);
  const dos::CommandOutcome copy =
      interpret(command, dos::CopyTarget::keptOpen, check ? &*check : nullptr);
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

bool Console::refusedBeforeCopy(const std::string& sourcePath, SourceLook& look) {
  dos::DosFiles& files = devices_.interpreter.files();
  const dos::ResolvedName name = files.resolve(sourcePath);
  if (name.problem != dos::NameProblem::none || !name.fileExists) return false;
  const dos::DosResult<int> opened = files.open(name, dos::Access::readOnly);
  if (!opened.ok()) return false;
  std::array<std::uint8_t, dos::CopySource::headBytes> first{};
  const dos::DosResult<std::size_t> read = files.read(opened.value, first);
  bool refused = false;
  if (read.ok()) {
    dos::CopySource source(files, opened.value, std::span(first).first(read.value));
    CopySourceLooked looked(source);
    refused = !look.accepts(looked) && source.failure() == dos::DosError::none;
  }
  files.close(opened.value);
  return refused;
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
