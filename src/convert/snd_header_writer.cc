/*
 * Writes the 128-byte SND header as sixteen 8-byte records, in increasing order. The question is
 * asked first, so no record is written before the reply is there. The description spans two
 * records, which is why record 4 is laid out as two fields.
 */
#include <string>

#include "console/text_operations.h"
#include "convert/header_writers.h"
#include "convert/record_bytes.h"

namespace pelatone {

void writeSndHeader(RecordFile& workingFile, const HeaderFields& header,
                    console::Console& console) {
  const std::string description =
      console.askQuestion("Enter 12 character description for the file");
  const std::string zeros(8, '\0');

  writeWholeRecord(workingFile, 1, "SOUND" + bytesText({0x1A, 0x00, 0x00}));
  // Bytes 8-15: three size bytes and five zeros make up the full record.
  writeWholeRecord(workingFile, 2,
                   bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh}) +
                       zeros.substr(0, 5));
  // Bytes 16-23: the size again, then the rate from byte 20.
  writeWholeRecord(workingFile, 3,
                   bytesText({header.sizeLow, header.sizeMiddle, header.sizeHigh, 0x00,
                              header.rateLow, header.rateHigh, 0x00, 0x00}));

  // The description is stored blank-filled: characters 1-4, then 5-12.
  const auto record4 = workingFile.layOutFields({4, 4});
  workingFile.storeField(record4[0], bytesText({0x0A, 0x00, 0x04, 0x00}));
  workingFile.storeField(record4[1], console::middle(description, 1, 4));
  workingFile.writeRecord(4);
  // Characters 5-12 fill bytes 32-39, following on from the four in record 4.
  writeWholeRecord(workingFile, 5, console::middle(description, 5, 8));

  // Eleven records of 8 bytes are the 88 zeros from byte 40 to 127.
  for (std::int32_t n = 6; n <= 16; ++n) writeWholeRecord(workingFile, n, zeros);
}

}  // namespace pelatone
