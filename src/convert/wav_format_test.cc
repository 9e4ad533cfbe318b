/*
 * Runs the WAV format's reader and writer, reached through wavFormat, on small files in the
 * fixture's directory. The reader tests lay bytes over a valid header or cut the file short; the
 * writer test puts a header over plain samples and reads the file back.
 */
#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/failure.h"
#include "support/conversion_fixture.h"
#include "support/raised_code.h"
#include "support/sound_files.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::hexBytes;
using testing::overwritten;
using testing::raisedCode;
using testing::resized;
using testing::sampleBytes;
using testing::wavFile;

TEST(WavHeaderReader, TakesTheFourSizeBytesAndTheRateOfAnEightBitMonoFile) {
  ConversionFixture f;
  // A RIFF length of 01 40 00 24h: 20 MiB and more.
  f.readWith(wavFormat, overwritten(wavFile(44100, 64), 4, hexBytes("24 00 40 01")));
  EXPECT_EQ(testing::sizeAndRateBytes(f.header), hexBytes("24 00 40 01 44 AC"));
}

// Both rates above 65535 Hz have 1 in their upper two bytes. From the lower two alone, 96000
// (17700h) would pass as 30464 Hz.
TEST(WavHeaderReader, RefusesWhatIsNotEightBitMonoPcmAndAFileCutInsideTheHeader) {
  struct Case {
    const char* what;
    std::size_t offset;
    Bytes bytes;  // laid over a valid header at the offset
    std::size_t length;  // of the file; 0: as it is
  } const cases[] = {
      {"form RMID", 8, {'R', 'M', 'I', 'D'}, 0},
      {"a LIST chunk first", 12, {'L', 'I', 'S', 'T'}, 0},
      {"format 3, float", 20, hexBytes("03 00"), 0},
      {"format 6, A-law", 20, hexBytes("06 00"), 0},
      {"format FFFEh, extensible", 20, hexBytes("FE FF"), 0},
      {"two channels", 22, hexBytes("02 00"), 0},
      {"96000 Hz", 24, hexBytes("00 77 01 00"), 0},
      {"88200 Hz", 24, hexBytes("88 58 01 00"), 0},
      {"16 bits", 34, hexBytes("10 00"), 0},
      {"4 bits", 34, hexBytes("04 00"), 0},
      {"35 bytes", 0, {}, 35},
      {"20 bytes", 0, {}, 20},
      {"the tag alone", 0, {}, 4},
  };
  for (const auto& c : cases) {
    // Empty bytes leave the header valid, so the last three cases fail by length alone. At 35
    // bytes the last offset is 34, one short of the high byte of the bits per sample.
    Bytes file = overwritten(wavFile(11025, 64), c.offset, c.bytes);
    if (c.length != 0) file = resized(file, c.length);
    ConversionFixture f;
    EXPECT_EQ(raisedCode([&] { f.readWith(wavFormat, file); }), kNotEightBitMono) << c.what;
  }
  // 36 bytes hold all the reader reads: taken, with no samples.
  ConversionFixture f;
  EXPECT_EQ(raisedCode([&] { f.readWith(wavFormat, resized(wavFile(11025, 64), 36)); }), 0);
}

// Taking 2 from the middle byte lowers the length by 512. Below 2 the byte stays, since 0 less 2
// would wrap to FEh.
TEST(WavHeaderWriter, MiddleSizeByteIsLoweredByTwoFromTwoOnInBothLengths) {
  struct Case {
    std::uint8_t read, written;
  } const cases[] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x00}, {0xFF, 0xFD}};
  for (const auto& c : cases) {
    for (const std::uint8_t top : {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
      ConversionFixture f;
      f.dir.write("OUT.WAV", sampleBytes(64));
      // The size and rate bytes all differ, so one written in another's place shows.
      f.header = {&wavFormat, 0x11, c.read, 0x22, 0x33, 0x44};
      f.header.sizeTop = top;
      // The writer needs the file open and leaves it open, so the test closes it before reading
      // back.
      f.workingFile.open("OUT.WAV");
      wavFormat.writeHeader(f.formatAccess(), f.header);
      f.workingFile.close();
      const Bytes out = f.dir.read("OUT.WAV");
      // The header replaces bytes and inserts none; stopping here on a wrong length also keeps the
      // indexing below in range.
      ASSERT_EQ(out.size(), 64u);
      for (std::size_t at : {4u, 40u}) {
        EXPECT_EQ(out[at], 0x11) << at;
        // Nothing is borrowed from the bytes beside the middle one.
        EXPECT_EQ(out[at + 1], c.written) << at << " for " << int(c.read);
        EXPECT_EQ(out[at + 2], 0x22) << at;
        EXPECT_EQ(out[at + 3], top) << at;
      }
      EXPECT_EQ(f.header.sizeMiddle, c.read);  // the fields are not changed
    }
  }
}

}  // namespace
}  // namespace pelatone
