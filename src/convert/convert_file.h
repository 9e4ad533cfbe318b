// The conversion of one file: copy, recognise, read, write, close.
#pragma once

#include <string>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/conversion_target.h"
#include "convert/header_fields.h"
#include "convert/source_vetting.h"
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
  /// Made from the copy; none again once the conversion is finished.
  ConversionTarget& target;
  /// The line being put together for the screen, kept from file to file
  /// so that its room is reused.
  std::string line;
  /// The look at the source before it is copied, made anew for each file.
  SourceVetting vetting;
};

/// The one way the working file's handle is given back when a conversion
/// is left: closes the working file and abandons the unfinished target,
/// if there is one; a clean-up that fails too is told on standard error,
/// with the file it left.
void abandonConversion(console::Console& console, RecordFile& workingFile,
                       ConversionTarget& target);

/// Copies sourcePath to targetPath and converts the copy. A failure, the
/// end of input or a stop signal after the copy leaves context.target
/// made, for the error trap or the end of the program to abandon.
ConversionOutcome convertFile(ConversionContext& context,
                              const std::string& sourcePath,
                              const std::string& targetPath);

}  // namespace pelatone
