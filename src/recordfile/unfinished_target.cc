#include "recordfile/unfinished_target.h"

#include "errors/dos_failure_codes.h"

namespace pelatone {

using dos::Access;
using dos::DosError;
using dos::DosStep;

namespace {

// The target is none; its path keeps its room for the next file's name.
void forgetTarget(UnfinishedTarget& target) {
  std::string path = std::move(target.path);
  path.clear();
  target = UnfinishedTarget{};
  target.path = std::move(path);
}

}  // namespace

void takeCopiedTarget(UnfinishedTarget& target, RecordFile& workingFile,
                      dos::CommandOutcome&& copy, const std::string& sourcePath,
                      const std::string& targetPath) {
  dos::DosFiles& files = workingFile.files();
  const bool inPlace = copy.outcomeKnown
                           ? copy.ontoItself
                           : files.sameFile(files.resolve(sourcePath), files.resolve(targetPath));
  if (copy.targetHandle >= 0)
    workingFile.adopt(copy.targetHandle, targetPath, copy.copiedLength);
  // Set only once the working file has the copy's handle: from nothing, so
  // that no field is left from before, the path in the room it kept.
  forgetTarget(target);
  target.path = targetPath;
  target.inPlace = inPlace;
  target.replacement = std::move(copy.replacement);
  target.madeUnderItsName = !copy.outcomeKnown && !inPlace;
  target.setAside = std::move(copy.setAside);
}

void keepCoveredBytes(RecordFile& workingFile, UnfinishedTarget& target) {
  if (!target.inPlace) return;
  // What the header reading read is what the writers may cover.
  target.keptBytes = workingFile.firstBytes();
  target.keptLength = workingFile.lengthAtOpen();
}

void finishTarget(RecordFile& workingFile, UnfinishedTarget& target) {
  if (!target.replacement.empty()) {
    dos::DosFiles& files = workingFile.files();
    if (const dos::DosStatus failed = files.replace(target.replacement); !failed.ok()) {
      // A copy that failed once it had the name stands there unfinished:
      // it is no copy to remove, and it is said so.
      if (target.replacement.unfinishedUnderName) {
        std::string cause = hostReason(failed.hostErrno);
        cause += std::string(cause.empty() ? "" : "; ") +
                 "the file that stood there is replaced by an unfinished copy";
        std::string path = target.path;
        forgetTarget(target);
        raiseDosFailure(failed.condition, DosStep::transferring, std::move(path), std::move(cause));
      }
      raiseDosFailure(failed.failure(DosStep::creating), target.path);
    }
  }
  // The conversion has the name: the old file it stands in for goes. Its
  // hidden name, should it stay, is named; nothing is put back any more.
  dos::Replacement setAside = std::move(target.setAside);
  forgetTarget(target);
  if (!setAside.empty()) {
    dos::DosFiles& files = workingFile.files();
    const std::string hidden = setAside.hiddenPath;
    if (const dos::DosStatus failed = files.discard(setAside); !failed.ok())
      raiseDosFailure(failed.failure(DosStep::creating), hidden);
  }
}

namespace {

// The kept bytes back at the start, and the length the file had; a failure
// on the way leaves the file as far as it got, and is given.
DosError writeBack(dos::DosFiles& files, const UnfinishedTarget& target) {
  const dos::DosResult<int> opened = files.open(files.resolve(target.path), Access::readWrite);
  if (!opened.ok()) return opened.error.condition;
  const std::string& kept = *target.keptBytes;
  const auto* first = reinterpret_cast<const std::uint8_t*>(kept.data());
  DosError failed = files.seek(opened.value, 0);
  if (failed == DosError::none) {
    const dos::DosResult<std::size_t> written =
        files.write(opened.value, std::span<const std::uint8_t>(first, kept.size()));
    if (!written.ok()) failed = written.error.condition;
  }
  // A header longer than the file made it longer: writing no bytes at the
  // old end cuts it there again.
  if (failed == DosError::none && target.keptLength < kCoveredBytes)
    failed = files.write(opened.value, {}).error.condition;
  files.close(opened.value);
  return failed;
}

}  // namespace

std::optional<LeftBehind> abandonTarget(RecordFile& workingFile, UnfinishedTarget& target) {
  std::optional<LeftBehind> left;
  dos::DosFiles& files = workingFile.files();
  if (!target.replacement.empty()) {
    const std::string hidden = target.replacement.hiddenPath;
    if (const dos::DosStatus failed = files.discard(target.replacement); !failed.ok())
      left = LeftBehind{hidden, "as an unfinished copy for " + target.path + ": could not remove it",
                        {failed.condition, DosStep::opening}};
  } else if (target.madeUnderItsName && !target.setAside.empty()) {
    // The old file goes back over the copy, in one step. A copy that the
    // program made under another spelling of the name goes first.
    const dos::ResolvedName made = files.resolve(target.path);
    if (made.fileExists && made.hostPath != target.setAside.targetPath) files.remove(made);
    const std::string hidden = target.setAside.hiddenPath;
    if (const dos::DosStatus failed = files.putBack(target.setAside); !failed.ok())
      left = LeftBehind{hidden, "as the old file of " + target.path + ": could not put it back",
                        {failed.condition, DosStep::opening}};
  } else if (target.madeUnderItsName) {
    if (const dos::DosStatus failed = files.remove(files.resolve(target.path)); !failed.ok())
      left = LeftBehind{target.path, "as an unfinished copy: could not remove it",
                        {failed.condition, DosStep::opening}};
  } else if (target.inPlace && target.keptBytes) {
    if (const DosError failed = writeBack(files, target); failed != DosError::none)
      left = LeftBehind{target.path, "with part of a new header: could not put back its first bytes",
                        {failed, DosStep::transferring}};
  }
  forgetTarget(target);
  return left;
}

}  // namespace pelatone
