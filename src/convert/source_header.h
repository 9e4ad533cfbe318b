// Recognising the working file by its first four bytes and reading the size
// and rate bytes out of its header.
#pragma once

#include "convert/header_fields.h"
#include "convert/sound_formats.h"

namespace pelatone {

/// Opens the target as the working file (left open), sets sourceFormat to
/// the format whose tag its first four bytes are (headerless data for any
/// other) and fills the five bytes with that format's reader: from the
/// header, or for headerless data from the job and the user.
void readSourceHeader(const FormatAccess& access, HeaderFields& header);

}  // namespace pelatone
