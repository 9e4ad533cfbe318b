#include <string>

#include "convert/header_writers.h"
#include "convert/record_bytes.h"

namespace pelatone {

namespace {

/// Up to count characters of the text from position start (counted from 0);
/// the empty text when the text ends before it.
std::string partOf(const std::string& text, std::size_t start, std::size_t count) {
  return start < text.size() ? text.substr(start, count) : std::string();
}

}  // namespace

void writeSndHeader(RecordFile& workingFile, const HeaderFields& header,
                    console::Console& console) {
  const std::string description =
      console.askQuestion("Enter 12 character description for the file");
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
  workingFile.storeField(record4[1], partOf(description, 0, 4));
  workingFile.writeRecord(4);
  writeWholeRecord(workingFile, 5, partOf(description, 4, 8));

  for (std::int32_t n = 6; n <= 16; ++n) writeWholeRecord(workingFile, n, zeros);
}

}  // namespace pelatone
