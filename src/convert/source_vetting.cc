#include "convert/source_vetting.h"

namespace pelatone {

namespace {

/// COPY's source beyond its first bytes.
class CopySourceReads final : public FurtherBytes {
 public:
  explicit CopySourceReads(console::LookedSource& source) : source_(source) {}
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    const std::optional<std::size_t> moved = source_.readAt(offset, bytes);
    return moved ? static_cast<std::int64_t>(*moved) : -1;
  }

 private:
  console::LookedSource& source_;
};

}  // namespace

void SourceVetting::begin(const FormatAccess& access) {
  access_ = &access;
  looked_ = false;
  reading_ = {};
  targetRefusal_.reset();
}

bool SourceVetting::accepts(console::LookedSource& source) {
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

bool SourceVetting::refusesBeforeCopy(console::Console& console, const std::string& sourcePath) {
  const bool refused = console.refusedBeforeCopy(sourcePath, *this);
  // What another program copies is read from the copy.
  if (!refused) begin(*access_);
  return refused;
}

}  // namespace pelatone
