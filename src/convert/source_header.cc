#include "convert/source_header.h"

#include "convert/headerless_parameters.h"
#include "convert/record_bytes.h"

namespace pelatone {

namespace {

constexpr int kHighestRate = 65535;  // what two rate bytes hold

/// 1000000 / (256 - t) to the nearest whole number, halves to the even one,
/// and at most kHighestRate.
int rateOfTimeConstant(std::uint8_t timeConstant) {
  const int divisor = 256 - timeConstant;
  int rate = 1000000 / divisor;
  const int twiceRest = 2 * (1000000 % divisor);
  if (twiceRest > divisor || (twiceRest == divisor && rate % 2 != 0)) ++rate;
  return rate > kHighestRate ? kHighestRate : rate;
}

}  // namespace

void readSourceHeader(const std::string& targetPath, HeaderFields& header,
                      ConversionJob& job, console::Console& console,
                      RecordFile& workingFile) {
  header.vocTimeConstant.reset();
  workingFile.open(targetPath);
  workingFile.readRecord(1);
  const auto tagView = workingFile.layOutFields({4});
  header.sourceKind = workingFile.fieldText(tagView[0]);
  if (header.sourceKind == source_kind::wav) {
    readWavHeader(workingFile, header);
  } else if (header.sourceKind == source_kind::snd) {
    readSndHeader(workingFile, header);
  } else if (header.sourceKind == source_kind::voc) {
    readVocHeader(workingFile, header);
  } else {
    header.sourceKind = source_kind::raw;
    askHeaderlessParameters(targetPath, header, job, console);
  }
}

void readWavHeader(RecordFile& workingFile, HeaderFields& header) {
  const auto lengthBytes = workingFile.layOutFields({4, 1, 1, 1});
  workingFile.readRecord(1);
  header.sizeLow = textByte(workingFile.fieldText(lengthBytes[1]));
  header.sizeMiddle = textByte(workingFile.fieldText(lengthBytes[2]));
  header.sizeHigh = textByte(workingFile.fieldText(lengthBytes[3]));

  const auto rateBytes = workingFile.layOutFields({1, 1});
  workingFile.readRecord(4);
  header.rateLow = textByte(workingFile.fieldText(rateBytes[0]));
  header.rateHigh = textByte(workingFile.fieldText(rateBytes[1]));
}

void readSndHeader(RecordFile& workingFile, HeaderFields& header) {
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

void readVocHeader(RecordFile& workingFile, HeaderFields& header) {
  const auto blockBytes = workingFile.layOutFields({3, 1, 1, 1, 1});
  workingFile.readRecord(4);
  header.sizeLow = textByte(workingFile.fieldText(blockBytes[1]));
  header.sizeMiddle = textByte(workingFile.fieldText(blockBytes[2]));
  header.sizeHigh = textByte(workingFile.fieldText(blockBytes[3]));
  const std::uint8_t timeConstant = textByte(workingFile.fieldText(blockBytes[4]));

  // Bands open at both ends, tested in this order.
  header.vocTimeConstant.reset();
  if (timeConstant > 150 && timeConstant < 180) {  // 11000 Hz
    header.rateLow = 0xF8;
    header.rateHigh = 0x2A;
  } else if (timeConstant > 200 && timeConstant < 220) {  // 22000 Hz
    header.rateLow = 0xF0;
    header.rateHigh = 0x55;
  } else if (timeConstant > 35 && timeConstant < 75) {  // 5500 Hz
    header.rateLow = 0x7C;
    header.rateHigh = 0x15;
  } else {
    // The VOC format's own relation; the time constant itself is carried, so
    // that a VOC target writes it back unchanged.
    const int rate = rateOfTimeConstant(timeConstant);
    header.rateLow = static_cast<std::uint8_t>(rate & 0xFF);
    header.rateHigh = static_cast<std::uint8_t>(rate >> 8);
    header.vocTimeConstant = timeConstant;
  }
}

}  // namespace pelatone
