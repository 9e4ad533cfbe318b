#include "convert/source_header.h"

#include "convert/sound_formats.h"

namespace pelatone {

void readSourceHeader(const std::string& targetPath, HeaderFields& header,
                      ConversionJob& job, console::Console& console,
                      RecordFile& workingFile) {
  header.vocTimeConstant.reset();
  // The copy's own handle, when the copy handed it over, is the file.
  if (!workingFile.isOpen()) workingFile.open(targetPath);
  workingFile.readRecord(1);
  const auto tagView = workingFile.layOutFields({4});
  const SoundFormat& format = formatOfKind(workingFile.fieldText(tagView[0]));
  header.sourceKind = format.kind;
  FormatAccess access{workingFile, console, job, targetPath};
  format.readHeader(access, header);
}

}  // namespace pelatone
