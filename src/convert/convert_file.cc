#include "convert/convert_file.h"

#include <utility>

#include "convert/sound_formats.h"
#include "convert/source_header.h"
#include "errors/advice_table.h"
#include "errors/dos_failure_codes.h"
#include "errors/failure.h"

namespace pelatone {

void abandonConversion(console::Console& console, RecordFile& workingFile,
                       ConversionTarget& target) {
  workingFile.closeQuietly();
  if (target.none()) return;
  if (const std::optional<LeftBehind> left = target.abandon()) {
    console.noteLeftBehind(left->file, left->state + ": " +
                                           std::string(meaningOf(failureCodeFor(left->failure))));
  }
}

ConversionOutcome convertFile(ConversionContext& context,
                              const std::string& sourcePath,
                              const std::string& targetPath) {
  console::Console& console = context.console;
  RecordFile& workingFile = context.workingFile;
  ConversionJob& job = context.job;
  HeaderFields& header = context.header;
  ConversionTarget& unfinished = context.target;

  // Nothing is left of an earlier conversion; should it be, it is abandoned.
  abandonConversion(console, workingFile, unfinished);

  std::string& line = context.line;
  line.assign("Copying ").append(sourcePath).append(" to ").append(targetPath);
  console.writeText(line);
  console.writeLine("...");
  // The source is looked at before it is copied (vetting), so that one
  // the program refuses is never copied. A copy known to have failed
  // raises its cause; converting what happens to stand under the target
  // name would pass off a wrong file.
  const FormatAccess access{workingFile, console, job, targetPath};
  SourceVetting& vetting = context.vetting;
  vetting.begin(access);
  const bool refusedBefore = !console.copyShowsSource() &&
                             vetting.refusesBeforeCopy(context.files, sourcePath);
  dos::CommandOutcome copy;
  if (!refusedBefore) copy = console.copyFile(sourcePath, targetPath, &vetting);
  const bool declined = refusedBefore || copy.declined;
  // The copy holds the bytes its source was found to begin with.
  if (!declined)
    unfinished.takeCopy(context.files, workingFile, std::move(copy), sourcePath, targetPath,
                        vetting.looked() ? std::optional(vetting.head().rawBytes())
                                         : std::nullopt);
  // A stop signal that came while the copy was made ends the run now that
  // the copy is known, so that it is removed.
  console.stopIfSignalled();

  console.writeLine("");
  console.writeLine("Checking format of input file...");
  console.writeLine("");
  readSourceHeader(access, header,
                   vetting.looked() ? std::optional(vetting.readSource()) : std::nullopt);

  const int rateNumber = header.rateHigh * 256 + header.rateLow;
  const std::uint32_t sizeNumber = std::uint32_t{header.sizeTop} << 24 |
                                   std::uint32_t{header.sizeHigh} << 16 |
                                   std::uint32_t{header.sizeMiddle} << 8 | header.sizeLow;
  job.speed = static_cast<float>(rateNumber);
  job.size = sizeNumber;

  console.writeText("The file was sampled at");
  console.writeNumber(rateNumber, false);
  console.writeLine("Hz.");
  console.writeLine("");

  line.assign("Converting ").append(header.sourceFormat->name).append(" to ");
  console.writeText(line);
  const SoundFormat* target = formatOfLetter(job.targetFormat);
  if (target == nullptr) {
    console.clearScreen();
    console.beep();
    // The next pass makes the copy again.
    abandonConversion(console, workingFile, unfinished);
    return ConversionOutcome::formatRefused;
  }
  unfinished.keepCoveredBytes(workingFile);
  console.writeText(target->name);
  if (target->targetRefusalOf != nullptr) raiseIfRefused(target->targetRefusalOf(header));
  // A declined copy made nothing to write over: its refusal came above.
  if (declined) raise(kIllegalFunctionCall);
  target->writeHeader(access, header);
  // The header goes out in one write; a stop signal during the writes
  // abandons the conversion.
  workingFile.flush();
  console.stopIfSignalled();
  console.writeLine("...");
  console.writeLine("");
  workingFile.close();
  unfinished.finish();
  return ConversionOutcome::converted;
}

}  // namespace pelatone
