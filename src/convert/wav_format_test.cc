#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "support/conversion_fixture.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::bytesOf;
using testing::hexBytes;
using testing::operator+;
using testing::sampleBytes;

TEST(WavHeaderReader, RateKeepsOnlyItsLowSixteenBitsAndACutFileReadsZeros) {
  ConversionFixture f;
  // 88200 Hz is 01 58 88h: read as 22664.
  f.readWith(wavFormat, bytesOf("RIFF") + hexBytes("24 00 00 00") + sampleBytes(16) +
                           hexBytes("88 58 01 00"));
  EXPECT_EQ(f.header.rateLow, 0x88);
  EXPECT_EQ(f.header.rateHigh, 0x58);

  ConversionFixture cut;
  cut.readWith(wavFormat, bytesOf("RIFF") + hexBytes("24 01"));
  EXPECT_EQ(cut.header.sizeLow, 0x24);
  EXPECT_EQ(cut.header.sizeMiddle, 0x01);
  EXPECT_EQ(cut.header.sizeHigh, 0x00);
  EXPECT_EQ(cut.header.rateLow, 0x00);
  EXPECT_EQ(cut.header.rateHigh, 0x00);
}

TEST(WavHeaderWriter, MiddleSizeByteIsLoweredByTwoFromTwoOnInBothLengths) {
  struct Case {
    std::uint8_t read, written;
  } const cases[] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x00}, {0xFF, 0xFD}};
  for (const auto& c : cases) {
    ConversionFixture f;
    f.dir.write("OUT.WAV", sampleBytes(64));
    f.header = {wavFormat.kind, 0x11, c.read, 0x22, 0x33, 0x44};
    f.workingFile.open("OUT.WAV");
    wavFormat.writeHeader(f.formatAccess(), f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.WAV");
    ASSERT_EQ(out.size(), 64u);
    for (std::size_t at : {4u, 40u}) {
      EXPECT_EQ(out[at], 0x11) << at;
      EXPECT_EQ(out[at + 1], c.written) << at << " for " << int(c.read);
      EXPECT_EQ(out[at + 2], 0x22) << at;
      EXPECT_EQ(out[at + 3], 0x00) << at;
    }
    EXPECT_EQ(f.header.sizeMiddle, c.read);  // the fields are not changed
  }
}

}  // namespace
}  // namespace pelatone
