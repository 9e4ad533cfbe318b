// DSound SND. The header is 128 bytes, records 1 to 16; numbers are least
// significant byte first.
//
//   offset  bytes  value
//        0      5  "SOUND", its first four bytes the tag
//        5      3  1Ah 00h 00h
//        8      3  data size: sizeLow, sizeMiddle, sizeHigh
//       11      5  0
//       16      3  data size again
//       19      1  0
//       20      2  sample rate: rateLow, rateHigh
//       22      2  0
//       24      4  0Ah 00h 04h 00h
//       28     12  the description the user gives, blank-filled
//       40     88  0
//
// The reader takes the size from bytes 8-10 and the rate from bytes 20-21.
#include <string>

#include "console/text_operations.h"
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

/// Record 2: size bytes 8-10; record 3: rate bytes 20-21.
void readSndHeader(const FormatAccess& access, HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const auto sizeBytes = workingFile.layOutFields({1, 1, 1});
  workingFile.readRecord(2);
  header.sizeLow = textByte(workingFile.fieldText(sizeBytes[0]));
  header.sizeMiddle = textByte(workingFile.fieldText(sizeBytes[1]));
  header.sizeHigh = textByte(workingFile.fieldText(sizeBytes[2]));

  const auto rateBytes = workingFile.layOutFields({4, 1, 1});
  workingFile.readRecord(3);
  header.rateLow = textByte(workingFile.fieldText(rateBytes[1]));
  header.rateHigh = textByte(workingFile.fieldText(rateBytes[2]));
}

/// Asks for a 12-character description, then writes records 1-16. The
/// fields are not changed.
void writeSndHeader(const FormatAccess& access, const HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const std::string description =
      access.console.askQuestion("Enter 12 character description for the file");
  const std::string zeros(8, '\0');

  writeWholeRecord(workingFile, 1, "SOUND" + bytesText({0x1A, 0x00, 0x00}));
  writeWholeRecord(workingFile, 2,
                   bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh}) +
                       zeros.substr(0, 5));
  writeWholeRecord(workingFile, 3,
                   bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh, 0x00,
                              header.rateLow, header.rateHigh, 0x00, 0x00}));

  // The description is stored blank-filled: characters 1-4, then 5-12.
  const auto record4 = workingFile.layOutFields({4, 4});
  workingFile.storeField(record4[0], bytesText({0x0A, 0x00, 0x04, 0x00}));
  workingFile.storeField(record4[1], console::middle(description, 1, 4));
  workingFile.writeRecord(4);
  writeWholeRecord(workingFile, 5, console::middle(description, 5, 8));

  for (std::int32_t n = 6; n <= 16; ++n) writeWholeRecord(workingFile, n, zeros);
}

}  // namespace

const SoundFormat sndFormat{"SOUN", "DSound SND Format", 'S', readSndHeader, writeSndHeader};

}  // namespace pelatone
