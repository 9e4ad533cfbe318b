// The conversion of one file: copy, recognise, read, write, close.
#pragma once

#include <string>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/header_fields.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// What the run flow does next.
enum class ConversionOutcome {
  converted,       // the file is converted and closed
  formatRefused,   // the letter is none of W, w, V, v, S, s: ask for it again
};

struct ConversionContext {
  console::Console& console;
  RecordFile& workingFile;
  ConversionJob& job;
  HeaderFields& header;
};

ConversionOutcome convertFile(ConversionContext& context,
                              const std::string& sourcePath,
                              const std::string& targetPath);

}  // namespace pelatone
