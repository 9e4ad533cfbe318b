#include "convert/unfinished_target.h"

#include <array>

#include "recordfile/record_file_errors.h"

namespace pelatone {

using dos::Access;
using dos::DosError;

UnfinishedTarget copiedTarget(dos::DosFiles& files, const dos::CommandOutcome& copy,
                              const std::string& sourcePath, const std::string& targetPath) {
  UnfinishedTarget target;
  target.path = targetPath;
  target.inPlace = copy.outcomeKnown
                       ? copy.ontoItself
                       : files.sameFile(files.resolve(sourcePath), files.resolve(targetPath));
  return target;
}

void keepCoveredBytes(dos::DosFiles& files, UnfinishedTarget& target) {
  if (!target.inPlace) return;
  const dos::DosResult<int> opened = files.open(files.resolve(target.path), Access::readOnly);
  if (!opened.ok()) raiseRefused(opened.error, files.extendedError());
  std::array<std::uint8_t, kCoveredBytes> bytes{};
  const dos::DosResult<std::size_t> read = files.read(opened.value, bytes);
  const std::uint64_t length = files.sizeAtOpen(opened.value).value_or(0);
  files.close(opened.value);
  if (!read.ok()) raiseRefused(read.error, files.extendedError());
  target.keptBytes = std::string(bytes.begin(), bytes.begin() + static_cast<long>(read.value));
  target.keptLength = length;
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

void abandonTarget(dos::DosFiles& files, UnfinishedTarget& target) {
  if (target.path.empty()) return;
  if (!target.inPlace) {
    files.remove(files.resolve(target.path));
  } else if (target.keptBytes) {
    writeBack(files, target);
  }
  target = UnfinishedTarget{};
}

}  // namespace pelatone
