#include "convert/source_header.h"

#include <gtest/gtest.h>

#include "errors/failure.h"
#include "support/conversion_fixture.h"
#include "support/raised_code.h"
#include "support/sound_files.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::bytesOf;
using testing::hexBytes;
using testing::operator+;
using testing::raisedCode;
using testing::resized;
using testing::sampleBytes;

/// Reads the header of a file holding the bytes; a headerless file takes
/// its speed and size from the job, so nothing is asked.
void readFrom(ConversionFixture& f, const Bytes& bytes) {
  f.dir.write("IN.SND", bytes);
  f.job.speed = 8000;
  f.job.size = 5000;
  readSourceHeader({f.workingFile, f.console, f.job, "IN.SND"}, f.header);
}

TEST(SourceHeader, TagIsTheFirstFourBytesComparedExactly) {
  struct Case {
    const char* start;
    const SoundFormat* format;
    int code;  // a tag alone is refused by its reader as a file cut short
  } const cases[] = {
      {"RIFF", &wavFormat, kNotEightBitMono},
      {"SOUNDS", &sndFormat, kNotEightBitMono},
      {"Creat", &vocFormat, kNotEightBitMono},
      {"Creative", &vocFormat, kNotEightBitMono},
      {"RIFX", &headerlessFormat, kNotEightBitMono},  // a known container
      {"RIFY", &headerlessFormat, 0},
      {"riff", &headerlessFormat, 0},  // Wave64 only with its GUID
      {"crea", &headerlessFormat, 0},
      {"SOUn", &headerlessFormat, 0},
      {"RIF", &headerlessFormat, 0},
      {"", &headerlessFormat, 0},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    EXPECT_EQ(raisedCode([&] { readFrom(f, bytesOf(c.start)); }), c.code)
        << '"' << c.start << '"';
    EXPECT_EQ(f.header.sourceFormat, c.format) << '"' << c.start << '"';
    EXPECT_TRUE(f.workingFile.isOpen());
  }
}

TEST(SourceHeader, EachReaderTakesItsBytes) {
  struct Case {
    const char* tag;
    Bytes bytes;  // from offset 4
    std::uint8_t sizeLow, sizeMiddle, sizeHigh, rateLow, rateHigh;
  } const cases[] = {
      // WAV: size at 4-7, rate at 24-25; records 2, 3 and 5 say 8-bit mono.
      {"RIFF", hexBytes("20 4E 00 00") + bytesOf("WAVEfmt ") + hexBytes("10 00 00 00 01 00 01 00") +
                   hexBytes("44 AC 00 00 44 AC 00 00 01 00 08 00") + bytesOf("data"),
       0x20, 0x4E, 0x00, 0x44, 0xAC},
      // SND: size at 8-11, rate at 20-21.
      {"SOUN", hexBytes("44 33 33 33 10 27 05 00") + sampleBytes(8) +
                   hexBytes("22 56 00 00 0A 00 04 00"),
       0x10, 0x27, 0x05, 0x22, 0x56},
      // VOC: size at 27-29, time constant at 30 (166: 11000 Hz).
      {"Crea", bytesOf("tive Voice File") + hexBytes("1A 1A 00 0A 01 29 11 01 40 1F 00 A6 00"),
       0x40, 0x1F, 0x00, 0xF8, 0x2A},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    const Bytes file = bytesOf(c.tag) + c.bytes + sampleBytes(40);
    readFrom(f, file);
    EXPECT_EQ(std::string(f.header.sourceFormat->tag), c.tag);
    EXPECT_EQ(f.header.sizeLow, c.sizeLow) << c.tag;
    EXPECT_EQ(f.header.sizeMiddle, c.sizeMiddle) << c.tag;
    EXPECT_EQ(f.header.sizeHigh, c.sizeHigh) << c.tag;
    EXPECT_EQ(f.header.rateLow, c.rateLow) << c.tag;
    EXPECT_EQ(f.header.rateHigh, c.rateHigh) << c.tag;
  }
}

TEST(SourceHeader, HeaderlessDataTakesTheJobsSpeed) {
  ConversionFixture f;
  readFrom(f, sampleBytes(40));
  EXPECT_EQ(f.header.sourceFormat, &headerlessFormat);
  EXPECT_EQ(f.header.rateLow, 0x40);  // 8000 from the job
  EXPECT_EQ(f.header.rateHigh, 0x1F);
}

TEST(SourceHeader, EveryOtherSourceClearsAVocTimeConstantLeftFromTheFileBefore) {
  const Bytes sources[] = {testing::wavFile(8000, 40), testing::sndFile(8000, 40), sampleBytes(40)};
  for (const Bytes& source : sources) {
    ConversionFixture f;
    readFrom(f, testing::vocFile(131, 40));
    ASSERT_EQ(f.header.vocTimeConstant, 131);  // the file before set it
    f.workingFile.close();
    readFrom(f, source);
    EXPECT_FALSE(f.header.vocTimeConstant.has_value()) << f.header.sourceFormat->name;
  }
}

}  // namespace
}  // namespace pelatone
