#include "recordfile/unfinished_target.h"

#include <array>

#include "errors/dos_failure_codes.h"

namespace pelatone {

using dos::Access;
using dos::DosError;

bool sameFile(RecordFile& workingFile, const std::string& a, const std::string& b) {
  dos::DosFiles& files = workingFile.files();
  return files.sameFile(files.resolve(a), files.resolve(b));
}

UnfinishedTarget copiedTarget(RecordFile& workingFile, std::optional<bool> ontoItself,
                              const std::string& sourcePath, const std::string& targetPath) {
  UnfinishedTarget target;
  target.path = targetPath;
  target.inPlace = ontoItself ? *ontoItself : sameFile(workingFile, sourcePath, targetPath);
  return target;
}

void keepCoveredBytes(RecordFile& workingFile, UnfinishedTarget& target) {
  if (!target.inPlace) return;
  // What the header reading read is what the writers may cover.
  target.keptBytes = workingFile.firstBytes();
  target.keptLength = workingFile.lengthAtOpen();
}

namespace {

// The kept bytes back at the start, and the length the file had; a failure
// on the way leaves the file as far as it got.
void writeBack(dos::DosFiles& files, const UnfinishedTarget& target) {
  const dos::DosResult<int> opened = files.open(files.resolve(target.path), Access::readWrite);
  if (!opened.ok()) return;
  const std::string& kept = *target.keptBytes;
  const auto* first = reinterpret_cast<const std::uint8_t*>(kept.data());
  bool whole = files.seek(opened.value, 0) == DosError::none;
  if (whole) {
    const dos::DosResult<std::size_t> written =
        files.write(opened.value, std::span<const std::uint8_t>(first, kept.size()));
    whole = written.ok() && written.value == kept.size();
  }
  // A header longer than the file made it longer: writing no bytes at the
  // old end cuts it there again.
  if (whole && target.keptLength < kCoveredBytes) files.write(opened.value, {});
  files.close(opened.value);
}

}  // namespace

void abandonTarget(RecordFile& workingFile, UnfinishedTarget& target) {
  if (target.path.empty()) return;
  dos::DosFiles& files = workingFile.files();
  if (!target.inPlace) {
    files.remove(files.resolve(target.path));
  } else if (target.keptBytes) {
    writeBack(files, target);
  }
  target = UnfinishedTarget{};
}

}  // namespace pelatone
