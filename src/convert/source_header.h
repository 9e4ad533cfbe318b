// Recognising the working file by its first four bytes and reading the size
// and rate bytes out of its header.
#pragma once

#include <string>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/header_fields.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// Opens targetPath as the working file (left open), sets sourceKind from its
/// first four bytes ("RIFF", "SOUN", "Crea", else "raw") and fills the five
/// bytes: from the header, or for headerless data from the job and the user.
void readSourceHeader(const std::string& targetPath, HeaderFields& header,
                      ConversionJob& job, console::Console& console,
                      RecordFile& workingFile);

/// Record 1: size bytes 4-6; record 4: rate bytes 24-25.
void readWavHeader(RecordFile& workingFile, HeaderFields& header);
/// Record 2: size bytes 8-10; record 3: rate bytes 20-21.
void readSndHeader(RecordFile& workingFile, HeaderFields& header);
/// Record 4: size bytes 27-29 and the time constant t at byte 30, mapped to a
/// rate by three bands; outside them the rate is 1000000 / (256 - t), at
/// most 65535, and t is kept in vocTimeConstant.
void readVocHeader(RecordFile& workingFile, HeaderFields& header);

}  // namespace pelatone
