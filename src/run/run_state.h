// Every value of a run in one place: the job, the header fields, the
// working values of the search and the error state. Starting over is one
// assignment of a fresh RunState.
#pragma once

#include <string>

#include "convert/conversion_job.h"
#include "convert/conversion_target.h"
#include "convert/header_fields.h"
#include "dos/search/interrupts.h"
#include "errors/error_state.h"

namespace pelatone {

struct RunState {
  ConversionJob job;
  HeaderFields header;
  /// inputPattern up to and including its last backslash.
  std::string directoryPrefix;
  /// The bare name the search found last; empty when it found nothing.
  std::string foundName;
  std::string sourcePath;
  std::string targetPath;
  /// The output pattern as the user typed it (the job's is upper-cased
  /// when it comes from the command line), and by it the name a new
  /// target takes on the host: the found file's own host spelling for a *.
  std::string typedOutputPattern;
  std::string spelledTarget;
  /// The sourcePath of the conversion in progress; empty between
  /// conversions. A failure that names no file of its own concerns it.
  std::string pathInConversion;
  /// The target of a conversion not yet finished, abandoned when the run
  /// fails or ends before it is.
  ConversionTarget target;
  ErrorState error;
  /// The program's data segment: the transfer area and the search text.
  dos::DataSegment data{};

  bool operator==(const RunState&) const = default;
};

}  // namespace pelatone
