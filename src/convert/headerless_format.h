// Headerless data (the format in headerless_format.cc): its speed and size
// come from the job, or are asked from the user, and are turned into the
// five header bytes.
#pragma once

#include <string>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/header_fields.h"

namespace pelatone {

/// Reports the file as headerless; asks for the speed when the job's is 0
/// (256 to 65535 Hz) and for the size when the job's is 0 (256 to 16777215
/// bytes, after a DIR listing of targetPath), storing the answers in the job;
/// then sets the five bytes from the job's speed and size. Raises 6 for a
/// value beyond the 32-bit signed range.
void askHeaderlessParameters(const std::string& targetPath, HeaderFields& header,
                             ConversionJob& job, console::Console& console);

}  // namespace pelatone
