#include "convert/source_vetting.h"

#include <array>

namespace pelatone {

namespace {

/// COPY's source beyond its first bytes.
class CopySourceReads final : public FurtherBytes {
 public:
  explicit CopySourceReads(dos::CopySource& source) : source_(source) {}
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    const std::optional<std::size_t> moved = source_.readAt(offset, bytes);
    return moved ? static_cast<std::int64_t>(*moved) : -1;
  }

 private:
  dos::CopySource& source_;
};

}  // namespace

void SourceVetting::begin(const FormatAccess& access) {
  access_ = &access;
  looked_ = false;
  reading_ = {};
  targetRefusal_.reset();
}

bool SourceVetting::accepts(dos::CopySource& source) {
  head_ = SourceHead(source.head(), source.length());
  CopySourceReads reads(source);
  head_.readFurtherWith(&reads);
  reading_ = readingOf(head_);
  head_.readFurtherWith(nullptr);
  looked_ = true;
  // A header's size says at once whether a VOC target can carry it; the
  // size of headerless data comes later, from the job or the user.
  const SoundFormat* target = access_->job.targetFormat;
  if (!reading_.refusal && reading_.format->tag != nullptr && target != nullptr &&
      target->targetRefusalOf != nullptr) {
    HeaderFields fields;
    FormatAccess withHead = *access_;
    withHead.head = &head_;
    reading_.format->readHeader(withHead, fields);
    targetRefusal_ = target->targetRefusalOf(fields);
  }
  return !declined();
}

bool SourceVetting::refusesBeforeCopy(dos::DosFiles& files, const std::string& sourcePath) {
  const dos::ResolvedName name = files.resolve(sourcePath);
  if (name.problem != dos::NameProblem::none || !name.fileExists) return false;
  const dos::DosResult<int> opened = files.open(name, dos::Access::readOnly);
  if (!opened.ok()) return false;
  std::array<std::uint8_t, dos::CopySource::headBytes> first{};
  const dos::DosResult<std::size_t> read = files.read(opened.value, first);
  bool refused = false;
  if (read.ok()) {
    dos::CopySource source(files, opened.value, std::span(first).first(read.value));
    refused = !accepts(source) && source.failure() == dos::DosError::none;
  }
  files.close(opened.value);
  // What another program copies is read from the copy.
  if (!refused) begin(*access_);
  return refused;
}

}  // namespace pelatone
