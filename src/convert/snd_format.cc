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
#include <string_view>

#include "console/text_operations.h"
#include "convert/header_records.h"
#include "convert/record_bytes.h"
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

constexpr std::string_view kSignature = "SOUND";
constexpr int kDescriptionLength = 12;
constexpr std::size_t kHeaderLength = 128;
constexpr std::uint32_t kLastByteRead = 21;  // the rate's high byte

/// A file that ends before the rate; the samples are 8-bit mono by the
/// format.
std::optional<Refusal> refuseSnd(const SourceHead& head) {
  return refusalOfCutHeader(head, kLastByteRead);
}

/// Records 2-3: size bytes 8-11, rate bytes 20-21.
void readSndHeader(const FormatAccess& access, HeaderFields& header) {
  const HeaderRecords bytes(*access.head, 2, 3);
  takeSize(bytes.text(8, 4), header);
  takeRate(bytes.text(20, 2), header);
}

/// Asks for a 12-character description, then writes records 1-16. The
/// fields are not changed.
void writeSndHeader(const FormatAccess& access, const HeaderFields& header) {
  std::string description =
      access.console.askQuestion("Enter 12 character description for the file");
  description = console::middle(description, 1, kDescriptionLength);
  description.resize(kDescriptionLength, ' ');  // blank-filled

  HeaderText bytes(kSignature);                    //   0
  bytes += bytesText({0x1A, 0x00, 0x00});          //   5: fixed
  bytes += sizeBytes(header) + numberBytes(0, 4);  //   8
  bytes += sizeBytes(header);                      //  16: the size again
  bytes += rateBytes(header) + numberBytes(0, 2);  //  20
  bytes += bytesText({0x0A, 0x00, 0x04, 0x00});    //  24: fixed
  bytes += description;                            //  28
  bytes.padTo(kHeaderLength, '\0');                //  40: zeros to the end
  writeWholeRecords(access.workingFile, 1, bytes);
}

}  // namespace

const SoundFormat sndFormat{"SOUN",        "DSound SND Format", 'S', ".SND", refuseSnd,
                            readSndHeader, nullptr,             writeSndHeader};

}  // namespace pelatone
