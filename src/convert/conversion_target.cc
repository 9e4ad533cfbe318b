#include "convert/conversion_target.h"

#include "errors/dos_failure_codes.h"

namespace pelatone {

using dos::Access;
using dos::DosError;
using dos::DosStep;

void ConversionTarget::forget() {
  std::string path = std::move(path_);
  path.clear();
  *this = ConversionTarget{};
  path_ = std::move(path);
}

bool ConversionTarget::copy(console::Console& console, RecordFile& workingFile,
                            SourceVetting& vetting, const std::string& sourcePath,
                            const std::string& targetPath) {
  dos::DosFiles& files = console.files();
  if (!console.copyShowsSource() && vetting.refusesBeforeCopy(console, sourcePath)) return true;
  dos::CommandOutcome copy = console.copyFile(sourcePath, targetPath, &vetting);
  if (copy.declined) return true;
  // The copy holds the bytes its source was found to begin with.
  takeCopy(files, workingFile, std::move(copy), sourcePath, targetPath,
           vetting.looked() ? std::optional(vetting.head().rawBytes()) : std::nullopt);
  return false;
}

void ConversionTarget::takeCopy(dos::DosFiles& files, RecordFile& workingFile,
                                dos::CommandOutcome&& copy, const std::string& sourcePath,
                                const std::string& targetPath,
                                std::optional<std::span<const std::uint8_t>> sourceFirstBytes) {
  const bool inPlace = copy.outcomeKnown
                           ? copy.ontoItself
                           : files.sameFile(files.resolve(sourcePath), files.resolve(targetPath));
  if (copy.targetHandle >= 0)
    workingFile.adopt(copy.targetHandle, targetPath, copy.copiedLength);
  // Set only once the working file has the copy's handle: from nothing, so
  // that no field is left from before, the path in the room it kept.
  forget();
  files_ = &files;
  path_ = targetPath;
  inPlace_ = inPlace;
  replacement_ = std::move(copy.replacement);
  madeUnderItsName_ = !copy.outcomeKnown && !inPlace;
  setAside_ = std::move(copy.setAside);
  if (sourceFirstBytes) workingFile.knowFirstBytes(*sourceFirstBytes);
}

void ConversionTarget::keepCoveredBytes(RecordFile& workingFile) {
  if (!inPlace_) return;
  // What the header reading read is what the writers may cover.
  keptBytes_ = workingFile.firstBytes();
  keptLength_ = workingFile.lengthAtOpen();
}

void ConversionTarget::finish() {
  if (none()) return;
  dos::DosFiles& files = *files_;
  if (!replacement_.empty()) {
    if (const dos::DosStatus failed = files.replace(replacement_); !failed.ok()) {
      // A copy that failed once it had the name stands there unfinished:
      // it is no copy to remove, and it is said so.
      if (files.unfinishedUnderName(replacement_)) {
        std::string cause = hostReason(failed.hostErrno);
        cause += std::string(cause.empty() ? "" : "; ") +
                 "the file that stood there is replaced by an unfinished copy";
        std::string path = path_;
        forget();
        raiseDosFailure(failed.condition, DosStep::transferring, std::move(path), std::move(cause));
      }
      raiseDosFailure(failed.failure(DosStep::creating), path_);
    }
  }
  // The conversion has the name: the old file it stands in for goes. Its
  // hidden name, should it stay, is named; nothing is put back any more.
  dos::SetAside setAside = std::move(setAside_);
  forget();
  if (!setAside.empty()) {
    const std::string hidden = setAside.hiddenPath;
    if (const dos::DosStatus failed = files.discard(setAside); !failed.ok())
      raiseDosFailure(failed.failure(DosStep::creating), hidden);
  }
}

DosError ConversionTarget::writeBack() {
  dos::DosFiles& files = *files_;
  const dos::DosResult<int> opened = files.open(files.resolve(path_), Access::readWrite);
  if (!opened.ok()) return opened.error.condition;
  const std::string& kept = *keptBytes_;
  const auto* first = reinterpret_cast<const std::uint8_t*>(kept.data());
  DosError failed = files.seek(opened.value, 0);
  if (failed == DosError::none) {
    const dos::DosResult<std::size_t> written =
        files.write(opened.value, std::span<const std::uint8_t>(first, kept.size()));
    if (!written.ok()) failed = written.error.condition;
  }
  // A header longer than the file made it longer: writing no bytes at the
  // old end cuts it there again.
  if (failed == DosError::none && keptLength_ < kCoveredBytes)
    failed = files.write(opened.value, {}).error.condition;
  files.close(opened.value);
  return failed;
}

std::optional<LeftBehind> ConversionTarget::abandon() {
  std::optional<LeftBehind> left;
  if (none()) return left;
  dos::DosFiles& files = *files_;
  if (!replacement_.empty()) {
    const std::string hidden = files.hiddenPathOf(replacement_);
    if (const dos::DosStatus failed = files.discard(replacement_); !failed.ok())
      left = LeftBehind{hidden, "as an unfinished copy for " + path_ + ": could not remove it",
                        {failed.condition, DosStep::opening}};
  } else if (madeUnderItsName_ && !setAside_.empty()) {
    // The old file goes back over the copy, in one step. A copy that the
    // program made under another spelling of the name goes first.
    const dos::ResolvedName made = files.resolve(path_);
    if (made.fileExists && made.hostPath != setAside_.targetPath) files.remove(made);
    const std::string hidden = setAside_.hiddenPath;
    if (const dos::DosStatus failed = files.putBack(setAside_); !failed.ok())
      left = LeftBehind{hidden, "as the old file of " + path_ + ": could not put it back",
                        {failed.condition, DosStep::opening}};
  } else if (madeUnderItsName_) {
    if (const dos::DosStatus failed = files.remove(files.resolve(path_)); !failed.ok())
      left = LeftBehind{path_, "as an unfinished copy: could not remove it",
                        {failed.condition, DosStep::opening}};
  } else if (inPlace_ && keptBytes_) {
    if (const DosError failed = writeBack(); failed != DosError::none)
      left = LeftBehind{path_, "with part of a new header: could not put back its first bytes",
                        {failed, DosStep::transferring}};
  }
  forget();
  return left;
}

}  // namespace pelatone
