#include "convert/conversion_target.h"

#include "errors/failure.h"

namespace pelatone {

void ConversionTarget::forget() {
  std::string path = std::move(path_);
  path.clear();
  *this = ConversionTarget{};
  path_ = std::move(path);
}

bool ConversionTarget::copy(console::Console& console, RecordFile& workingFile,
                            SourceVetting& vetting, const std::string& sourcePath,
                            const std::string& targetPath) {
  if (!console.copyShowsSource() && vetting.refusesBeforeCopy(console, sourcePath)) return true;
  console::TargetCopy made = console.copyForTarget(sourcePath, targetPath, &vetting);
  if (made.declined) return true;
  if (made.handle >= 0) workingFile.adopt(made.handle, targetPath, made.length);
  // Set only once the working file has the copy's handle: from nothing, so
  // that no field is left from before, the path in the room it kept.
  forget();
  console_ = &console;
  path_ = targetPath;
  copied_ = std::move(made.target);
  // The copy holds the bytes its source was found to begin with.
  if (vetting.looked()) workingFile.knowFirstBytes(vetting.head().rawBytes());
  return false;
}

void ConversionTarget::keepCoveredBytes(RecordFile& workingFile) {
  if (!copied_.inPlace) return;
  // What the header reading read is what the writers may cover.
  keptBytes_ = workingFile.firstBytes();
  keptLength_ = workingFile.lengthAtOpen();
}

void ConversionTarget::finish() {
  console::Console& console = *console_;
  console::TargetNaming naming = console.nameTarget(copied_, path_);
  if (naming.failure) {
    if (naming.unfinishedUnderName) forget();
    raise(std::move(*naming.failure));
  }
  // The conversion has the name: the old file it stands in for goes. Its
  // hidden name, should it stay, is named; nothing is put back any more.
  console::CopiedTarget done = std::move(copied_);
  forget();
  if (std::optional<Failure> failed = console.dropSetAside(done)) raise(std::move(*failed));
}

std::optional<console::LeftBehind> ConversionTarget::abandon() {
  std::optional<console::LeftBehind> left;
  if (console_ != nullptr) {
    const console::KeptHead kept{keptBytes_ ? &*keptBytes_ : nullptr, keptLength_,
                                 kCoveredBytes};
    left = console_->abandonTarget(copied_, path_, kept);
  }
  forget();
  return left;
}

}  // namespace pelatone
