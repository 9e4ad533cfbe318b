#include "convert/convert_file.h"

#include "convert/sound_formats.h"
#include "convert/source_header.h"
#include "errors/advice_table.h"
#include "errors/dos_failure_codes.h"
#include "errors/failure.h"

namespace pelatone {
namespace {

// Says what is copied, then copies it, unless the source is refused before
// (vetting), so that one the program refuses is never copied; a copy known
// to have failed raises its cause, since converting what happens to stand
// under the target name would pass off a wrong file. The copy made becomes
// the target. True when the copy was declined.
bool copyToTarget(ConversionContext& context, const FormatAccess& access,
                  const std::string& sourcePath, const std::string& targetPath) {
  console::Console& console = context.console;
  std::string& line = context.line;
  line.assign("Copying ").append(sourcePath).append(" to ").append(targetPath);
  console.writeText(line);
  console.writeLine("...");
  context.vetting.begin(access);
  return context.target.copy(console, context.workingFile, context.vetting, sourcePath,
                             targetPath);
}

// Reads the source's header from the copy, and shows the rate it gives;
// the rate and the size go to the job.
void readSource(ConversionContext& context, const FormatAccess& access) {
  console::Console& console = context.console;
  HeaderFields& header = context.header;
  console.writeLine("");
  console.writeLine("Checking format of input file...");
  console.writeLine("");
  const SourceVetting& vetting = context.vetting;
  readSourceHeader(access, header,
                   vetting.looked() ? std::optional(vetting.readSource()) : std::nullopt);

  const int rateNumber = header.rateHigh * 256 + header.rateLow;
  const std::uint32_t sizeNumber = std::uint32_t{header.sizeTop} << 24 |
                                   std::uint32_t{header.sizeHigh} << 16 |
                                   std::uint32_t{header.sizeMiddle} << 8 | header.sizeLow;
  context.job.speed = static_cast<float>(rateNumber);
  context.job.size = sizeNumber;

  console.writeText("The file was sampled at");
  console.writeNumber(rateNumber, false);
  console.writeLine("Hz.");
  console.writeLine("");
}

// Writes the target format's header over the copy and gives the copy the
// target's name.
void writeTarget(ConversionContext& context, const FormatAccess& access,
                 const SoundFormat& target, bool declined) {
  console::Console& console = context.console;
  context.target.keepCoveredBytes(context.workingFile);
  console.writeText(target.name);
  if (target.targetRefusalOf != nullptr) raiseIfRefused(target.targetRefusalOf(context.header));
  // A declined copy made nothing to write over: its refusal came above.
  if (declined) raise(kIllegalFunctionCall);
  target.writeHeader(access, context.header);
  // The header goes out in one write; a stop signal during the writes
  // abandons the conversion.
  context.workingFile.flush();
  console.stopIfSignalled();
  console.writeLine("...");
  console.writeLine("");
  context.workingFile.close();
  context.target.finish();
}

}  // namespace

void abandonConversion(console::Console& console, RecordFile& workingFile,
                       ConversionTarget& target) {
  workingFile.closeQuietly();
  if (target.none()) return;
  if (const std::optional<console::LeftBehind> left = target.abandon())
    console.noteLeftBehind(left->file, left->state + ": " + std::string(meaningOf(left->code)));
}

ConversionOutcome convertFile(ConversionContext& context,
                              const std::string& sourcePath,
                              const std::string& targetPath) {
  console::Console& console = context.console;
  ConversionJob& job = context.job;
  HeaderFields& header = context.header;

  // Nothing is left of an earlier conversion; should it be, it is abandoned.
  abandonConversion(console, context.workingFile, context.target);
  const FormatAccess access{context.workingFile, console, job, targetPath};
  const bool declined = copyToTarget(context, access, sourcePath, targetPath);
  // A stop signal that came while the copy was made ends the run now that
  // the copy is known, so that it is removed.
  console.stopIfSignalled();
  readSource(context, access);

  std::string& line = context.line;
  line.assign("Converting ").append(header.sourceFormat->name).append(" to ");
  console.writeText(line);
  const SoundFormat* target = job.targetFormat;
  if (target == nullptr) {
    console.clearScreen();
    console.beep();
    // The next pass makes the copy again.
    abandonConversion(console, context.workingFile, context.target);
    return ConversionOutcome::formatRefused;
  }
  writeTarget(context, access, *target, declined);
  return ConversionOutcome::converted;
}

}  // namespace pelatone
