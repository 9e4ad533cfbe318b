#include "convert/header_writers.h"
#include "convert/record_bytes.h"

namespace pelatone {

void writeWavHeader(RecordFile& workingFile, const HeaderFields& header) {
  const std::uint8_t middle =
      header.sizeMiddle > 1 ? static_cast<std::uint8_t>(header.sizeMiddle - 2)
                            : header.sizeMiddle;
  const std::string length =
      bytesText({header.sizeLow, middle, header.sizeHigh, 0x00});
  const std::string rate = bytesText({header.rateLow, header.rateHigh, 0x00, 0x00});

  writeWholeRecord(workingFile, 1, "RIFF" + length);
  writeWholeRecord(workingFile, 2, "WAVEfmt ");
  writeWholeRecord(workingFile, 3, bytesText({0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}));
  writeWholeRecord(workingFile, 4, rate + rate);  // sample rate, bytes per second
  writeWholeRecord(workingFile, 5, bytesText({0x01, 0x00, 0x08, 0x00}) + "data");

  // The data length fills only the first half of record 6; the rest is the
  // first sample bytes, which go back as the file held them.
  workingFile.readRecord(6);
  const auto dataLength = workingFile.layOutFields({4});
  workingFile.storeField(dataLength[0], length);
  workingFile.writeRecord(6);
}

}  // namespace pelatone
