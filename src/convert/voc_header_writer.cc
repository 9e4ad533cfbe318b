#include "convert/header_writers.h"
#include "convert/record_bytes.h"

namespace pelatone {

namespace {

/// The time constant for a rate high byte; each test sees the value the
/// one before it left.
std::uint8_t timeConstantFor(std::uint8_t rateHigh) {
  std::uint8_t t = rateHigh;
  if (t > 40 && t < 50) t = 173;  // about 11 kHz
  if (t > 80 && t < 90) t = 211;  // about 22 kHz
  if (t > 10 && t < 25) t = 56;   // about 5.5 kHz
  return t;
}

}  // namespace

void writeVocHeader(RecordFile& workingFile, const HeaderFields& header) {
  const std::uint8_t timeConstant =
      header.vocTimeConstant.value_or(timeConstantFor(header.rateHigh));
  writeWholeRecord(workingFile, 1, "Creative");
  writeWholeRecord(workingFile, 2, " Voice F");
  writeWholeRecord(workingFile, 3, "ile" + bytesText({0x1A, 0x1A, 0x00, 0x0A, 0x01}));
  writeWholeRecord(workingFile, 4,
                   bytesText({0x29, 0x11, 0x01, header.sizeLow, header.sizeMiddle,
                              header.sizeHigh, timeConstant, 0x00}));
}

}  // namespace pelatone
