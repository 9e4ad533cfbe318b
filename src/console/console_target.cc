#include <span>

#include "console/console.h"
#include "errors/dos_failure_codes.h"

namespace pelatone::console {

using dos::Access;
using dos::DosError;
using dos::DosStep;

TargetCopy Console::copyForTarget(const std::string& sourcePath, const std::string& targetPath,
                                  SourceLook* look) {
  dos::CommandOutcome copy = copyFile(sourcePath, targetPath, look);
  TargetCopy made;
  if (copy.declined) {
    made.declined = true;
    return made;
  }
  // The copy says whether the target is the source's own file when it
  // knows; otherwise the two names are compared on the host.
  dos::DosFiles& files = devices_.interpreter.files();
  const bool inPlace = copy.outcomeKnown
                           ? copy.ontoItself
                           : files.sameFile(files.resolve(sourcePath), files.resolve(targetPath));
  made.handle = copy.targetHandle;
  made.length = copy.copiedLength;
  made.target.inPlace = inPlace;
  made.target.replacement = std::move(copy.replacement);
  made.target.madeUnderItsName = !copy.outcomeKnown && !inPlace;
  made.target.setAside = std::move(copy.setAside);
  return made;
}

TargetNaming Console::nameTarget(CopiedTarget& target, const std::string& path) {
  TargetNaming naming;
  if (target.replacement.empty()) return naming;
  dos::DosFiles& files = devices_.interpreter.files();
  const dos::DosStatus failed = files.replace(target.replacement);
  if (failed.ok()) return naming;
  // A copy that failed once it had the name stands there unfinished: it is
  // no copy to remove, and it is said so.
  if (files.unfinishedUnderName(target.replacement)) {
    std::string cause = hostReason(failed.hostErrno);
    cause += std::string(cause.empty() ? "" : "; ") +
             "the file that stood there is replaced by an unfinished copy";
    naming.unfinishedUnderName = true;
    naming.failure = dosFailureOf(failed.condition, DosStep::transferring, path, std::move(cause));
    return naming;
  }
  naming.failure = dosFailureOf(failed.failure(DosStep::creating), path);
  return naming;
}

std::optional<Failure> Console::dropSetAside(CopiedTarget& target) {
  if (target.setAside.empty()) return std::nullopt;
  const std::string hidden = target.setAside.hiddenPath;
  const dos::DosStatus failed = devices_.interpreter.files().discard(target.setAside);
  if (failed.ok()) return std::nullopt;
  return dosFailureOf(failed.failure(DosStep::creating), hidden);
}

namespace {

// The kept bytes back at the start, and the length the file had; a failure
// on the way leaves the file as far as it got, and is given.
DosError writeBack(dos::DosFiles& files, const std::string& path, const std::string& kept,
                   std::uint64_t keptLength, std::size_t coveredBytes) {
  const dos::DosResult<int> opened = files.open(files.resolve(path), Access::readWrite);
  if (!opened.ok()) return opened.error.condition;
  const auto* first = reinterpret_cast<const std::uint8_t*>(kept.data());
  DosError failed = files.seek(opened.value, 0);
  if (failed == DosError::none) {
    const dos::DosResult<std::size_t> written =
        files.write(opened.value, std::span<const std::uint8_t>(first, kept.size()));
    if (!written.ok()) failed = written.error.condition;
  }
  // A header longer than the file made it longer: writing no bytes at the
  // old end cuts it there again.
  if (failed == DosError::none && keptLength < coveredBytes)
    failed = files.write(opened.value, {}).error.condition;
  files.close(opened.value);
  return failed;
}

LeftBehind leftBehind(std::string file, std::string state, DosError condition, DosStep step) {
  return LeftBehind{std::move(file), std::move(state), failureCodeFor({condition, step})};
}

}  // namespace

std::optional<LeftBehind> Console::abandonTarget(CopiedTarget& target, const std::string& path,
                                                 const KeptHead& kept) {
  dos::DosFiles& files = devices_.interpreter.files();
  if (!target.replacement.empty()) {
    const std::string hidden = files.hiddenPathOf(target.replacement);
    if (const dos::DosStatus failed = files.discard(target.replacement); !failed.ok())
      return leftBehind(hidden, "as an unfinished copy for " + path + ": could not remove it",
                        failed.condition, DosStep::opening);
  } else if (target.madeUnderItsName && !target.setAside.empty()) {
    // The old file goes back over the copy, in one step. A copy that the
    // program made under another spelling of the name goes first.
    const dos::ResolvedName made = files.resolve(path);
    if (made.fileExists && made.hostPath != target.setAside.targetPath) files.remove(made);
    const std::string hidden = target.setAside.hiddenPath;
    if (const dos::DosStatus failed = files.putBack(target.setAside); !failed.ok())
      return leftBehind(hidden, "as the old file of " + path + ": could not put it back",
                        failed.condition, DosStep::opening);
  } else if (target.madeUnderItsName) {
    if (const dos::DosStatus failed = files.remove(files.resolve(path)); !failed.ok())
      return leftBehind(path, "as an unfinished copy: could not remove it", failed.condition,
                        DosStep::opening);
  } else if (target.inPlace && kept.bytes != nullptr) {
    if (const DosError failed = writeBack(files, path, *kept.bytes, kept.length, kept.covered);
        failed != DosError::none)
      return leftBehind(path, "with part of a new header: could not put back its first bytes",
                        failed, DosStep::transferring);
  }
  return std::nullopt;
}

}  // namespace pelatone::console
