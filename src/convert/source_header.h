// Recognising the working file by its first four bytes and reading the size
// and rate bytes out of its header.
#pragma once

#include <string>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/header_fields.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// Opens targetPath as the working file (left open), sets sourceKind to the
/// kind of the format whose tag its first four bytes are ("raw" for any
/// other) and fills the five bytes with that format's reader: from the
/// header, or for headerless data from the job and the user.
void readSourceHeader(const std::string& targetPath, HeaderFields& header,
                      ConversionJob& job, console::Console& console,
                      RecordFile& workingFile);

}  // namespace pelatone
