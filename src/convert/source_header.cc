/*
 * Picks a source's format by its first four bytes, has that format check the source, then lets it
 * fill the header fields. Bytes read before a copy are used again as they are; otherwise the
 * working file supplies them. Either way sourceFormat is set before a refusal is raised, so it is
 * known even for a refused file.
 */
#include "convert/source_header.h"

#include "convert/sound_formats.h"

namespace pelatone {

namespace {

/// The working file's bytes beyond its first ones.
class WorkingFileReads final : public FurtherBytes {
 public:
  explicit WorkingFileReads(RecordFile& file) : file_(file) {}
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return file_.readAt(offset, bytes);
  }

 private:
  RecordFile& file_;
};

}  // namespace

SourceReading readingOf(const SourceHead& head) {
  const SoundFormat& format = formatOfTag(head.bytes().substr(0, 4));
  return {&format, format.refusalOf ? format.refusalOf(head) : std::nullopt};
}

void readSourceHeader(const FormatAccess& access, HeaderFields& header,
                      const std::optional<ReadSource>& before) {
  // Cleared first, as a source without a time constant would otherwise keep the one from the file
  // before.
  header.vocTimeConstant.reset();
  FormatAccess withHead = access;
  if (before) {
    header.sourceFormat = before->reading.format;
    raiseIfRefused(before->reading.refusal);
    withHead.head = &before->head;
    before->reading.format->readHeader(withHead, header);
    return;
  }
  RecordFile& workingFile = access.workingFile;
  // The copy's own handle, when the copy handed it over, is the file.
  if (!workingFile.isOpen()) workingFile.open(access.targetPath);
  SourceHead head(workingFile.firstBytesRead(), workingFile.lengthAtOpen());
  WorkingFileReads reads(workingFile);
  head.readFurtherWith(&reads);
  const SourceReading reading = readingOf(head);
  // The checks are done, so the header reader works from the held bytes alone.
  head.readFurtherWith(nullptr);
  header.sourceFormat = reading.format;
  raiseIfRefused(reading.refusal);
  withHead.head = &head;
  reading.format->readHeader(withHead, header);
}

}  // namespace pelatone
