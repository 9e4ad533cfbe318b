// The three header writers: each writes its header over the first records
// of the open working file, in increasing record order, and leaves the file
// open. HeaderFields is not changed.
#pragma once

#include "console/console.h"
#include "convert/header_fields.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// Records 1-6, the 44-byte RIFF header of 8-bit mono PCM. The middle size
/// byte is written 2 less when it is 2 or more; bytes 44-47 keep the file's.
void writeWavHeader(RecordFile& workingFile, const HeaderFields& header);
/// Records 1-4, the 32-byte VOC header with one sound block; the time
/// constant is vocTimeConstant when set, else made from rateHigh.
void writeVocHeader(RecordFile& workingFile, const HeaderFields& header);
/// Asks for a 12-character description, then writes records 1-16, the
/// 128-byte SND header.
void writeSndHeader(RecordFile& workingFile, const HeaderFields& header,
                    console::Console& console);

}  // namespace pelatone
