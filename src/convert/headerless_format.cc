// Raw Sound Data: sample data without a header. Any file whose first four
// bytes are no format's tag is taken for it, unless it begins with the tag
// of another sound container (known_containers.h), which is refused.
// Nothing else is read from the file: the speed and size come from the job
// or from the user, and no target letter writes this format.
//
//   offset  bytes  value
//        0    any  sample data
#include "convert/headerless_format.h"

#include "convert/header_bytes.h"
#include "convert/known_containers.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

constexpr float lowestSpeed = 256;
constexpr float highestSpeed = 65535;
constexpr float lowestSize = 256;
constexpr float highestSize = 16777215;

void askSpeed(ConversionJob& job, console::Console& console) {
  for (;;) {
    job.speed = console.askNumber("What is the speed of the file in Hertz");
    // The range is tested on the answer as given, before any rounding.
    if (job.speed >= lowestSpeed && job.speed <= highestSpeed) return;
    console.beep();
    console.writeLine("");
    console.writeLine("This program only supports speeds between 256 and 65535 Hz!");
  }
}

void askSize(const std::string& targetPath, ConversionJob& job,
             console::Console& console) {
  for (;;) {
    // The directory entry shows the copy's length in bytes.
    console.listDirectory(targetPath);
    console.writeLine("");
    job.size = console.askNumber("What is the size of the file in bytes (See Above)");
    console.writeLine("");
    if (job.size >= lowestSize && job.size <= highestSize) return;
    console.beep();
    console.writeLine("");
    console.writeLine("This program only supports filesizes between 256 and 16777215 Bytes!");
  }
}

}  // namespace

void askHeaderlessParameters(const std::string& targetPath, HeaderFields& header,
                             ConversionJob& job, console::Console& console) {
  console.writeLine("");
  console.writeLine("File is bad or type is generic, corrupt, or not recognized!!!");
  console.writeLine("");
  if (job.speed == 0) askSpeed(job, console);
  if (job.size == 0) askSize(targetPath, job, console);
  setRateBytes(header, job.speed);
  setSizeBytes(header, job.size);
}

namespace {

void readHeaderless(const FormatAccess& access, HeaderFields& header) {
  askHeaderlessParameters(access.targetPath, header, access.job, access.console);
}

}  // namespace

const SoundFormat headerlessFormat{nullptr, "Raw Sound Data", 0, "", refusalOfContainer,
                                   readHeaderless, nullptr, nullptr};

}  // namespace pelatone
