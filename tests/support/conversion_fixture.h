// Everything a conversion needs, on a console fixture: the working file,
// the job, the header fields and the unfinished target of one conversion.
#pragma once

#include <string>

#include "convert/conversion_job.h"
#include "convert/convert_file.h"
#include "convert/header_fields.h"
#include "convert/sound_formats.h"
#include "convert/source_head.h"
#include "recordfile/record_file.h"
#include "support/bytes.h"
#include "support/console_fixture.h"

namespace pelatone::testing {

/// The four size bytes, least significant first, then the two rate bytes:
/// what a reader took, in the order a header lays them out, to compare with
/// hexBytes in one assertion.
inline Bytes sizeAndRateBytes(const HeaderFields& header) {
  return {header.sizeLow, header.sizeMiddle, header.sizeHigh,
          header.sizeTop, header.rateLow,    header.rateHigh};
}

struct ConversionFixture : ConsoleFixture {
  explicit ConversionFixture(const std::string& replies = "") : ConsoleFixture(replies) {}

  ConversionOutcome convert(const std::string& source, const std::string& target) {
    return convertFile(context, source, target);
  }

  /// What a format's reader or writer is given, the working file open.
  FormatAccess formatAccess() { return {workingFile, console, job, workingFile.path()}; }

  /// Writes the bytes as IN.DAT, opens it as the working file and reads it
  /// with the format's checks (raising the refusal) and its reader.
  void readWith(const SoundFormat& format, const Bytes& bytes) {
    dir.write("IN.DAT", bytes);
    workingFile.open("IN.DAT");
    SourceHead head(workingFile.firstBytesRead(), workingFile.lengthAtOpen());
    WorkingFileReads reads{workingFile};
    head.readFurtherWith(&reads);
    raiseIfRefused(format.refusalOf(head));
    FormatAccess access = formatAccess();
    access.head = &head;
    format.readHeader(access, header);
  }

  /// The working file's bytes beyond its first ones, for a VOC's blocks.
  struct WorkingFileReads final : FurtherBytes {
    explicit WorkingFileReads(RecordFile& working) : file(working) {}
    std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
      return file.readAt(offset, bytes);
    }
    RecordFile& file;
  };

  RecordFile workingFile{files};
  ConversionJob job;
  HeaderFields header;
  ConversionTarget unfinished;
  ConversionContext context{console, workingFile, job, header, unfinished};
};

}  // namespace pelatone::testing
