#include "convert/source_header.h"

#include "convert/sound_formats.h"

namespace pelatone {

void readSourceHeader(const FormatAccess& access, HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  header.vocTimeConstant.reset();
  // The copy's own handle, when the copy handed it over, is the file.
  if (!workingFile.isOpen()) workingFile.open(access.targetPath);
  workingFile.readRecord(1);
  const FieldView tagView = workingFile.layOutField(4);
  const SoundFormat& format = formatOfTag(workingFile.fieldBytes(tagView));
  header.sourceFormat = &format;
  format.readHeader(access, header);
}

}  // namespace pelatone
