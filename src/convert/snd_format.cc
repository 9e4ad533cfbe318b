// DSound SND. The header is 128 bytes, records 1 to 16; numbers are least
// significant byte first.
//
//   offset  bytes  value
//        0      5  "SOUND", its first four bytes the tag
//        5      3  1Ah 00h 00h
//        8      4  data size: sizeLow, sizeMiddle, sizeHigh, sizeTop
//       12      4  0
//       16      4  data size again
//       20      2  sample rate: rateLow, rateHigh
//       22      2  0
//       24      4  0Ah 00h 04h 00h
//       28     12  the description the user gives, blank-filled
//       40     88  0
//
// The reader takes the size from bytes 8-11 and the rate from bytes 20-21,
// and refuses a file that ends before byte 21. The samples are 8-bit mono
// by the format.
#include <string>

#include "console/text_operations.h"
#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

constexpr std::uint32_t kLastByteRead = 21;  // the rate's high byte

/// Records 2-3: size bytes 8-11, rate bytes 20-21.
void readSndHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(access.workingFile, 2, 3);
  requireHeaderUpTo(access.workingFile, kLastByteRead);
  takeSizeAndRate(bytes, 8, 20, header);
}

/// Asks for a 12-character description, then writes records 1-16. The
/// fields are not changed.
void writeSndHeader(const FormatAccess& access, const HeaderFields& header) {
  RecordFile& workingFile = access.workingFile;
  const std::string description =
      access.console.askQuestion("Enter 12 character description for the file");
  const std::string zeros(8, '\0');

  writeWholeRecord(workingFile, 1, "SOUND" + bytesText({0x1A, 0x00, 0x00}));
  const std::string size =
      bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh, header.sizeTop});
  writeWholeRecord(workingFile, 2, size + zeros.substr(0, 4));
  writeWholeRecord(workingFile, 3, size + bytesText({header.rateLow, header.rateHigh, 0x00, 0x00}));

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
