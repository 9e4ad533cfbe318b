// Everything a conversion needs, on a console fixture: the working file,
// the job, the header fields and the unfinished target of one conversion.
#pragma once

#include <string>

#include "convert/conversion_job.h"
#include "convert/convert_file.h"
#include "convert/header_fields.h"
#include "convert/sound_formats.h"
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
  /// with the format's reader.
  void readWith(const SoundFormat& format, const Bytes& bytes) {
    dir.write("IN.DAT", bytes);
    workingFile.open("IN.DAT");
    format.readHeader(formatAccess(), header);
  }

  RecordFile workingFile{files};
  ConversionJob job;
  HeaderFields header;
  UnfinishedTarget unfinished;
  ConversionContext context{console, workingFile, job, header, unfinished};
};

}  // namespace pelatone::testing
