/*
 * Runs the three header writers on real files and checks the bytes they leave. Each case fills the
 * header fields, opens the output, calls one writer, closes the file and only then reads it back.
 * The writers leave the file open, so closing it is the test's task. The fields are compared
 * afterwards where a writer puts an adjusted byte into the file.
 */
#include "convert/header_writers.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/conversion_fixture_test_support.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::sampleBytes;
using testing::textBytes;

TEST(WavHeaderWriter, MiddleSizeByteIsLoweredByTwoFromTwoOnInBothLengths) {
  // The lowering starts at 2 so that the byte cannot wrap: 0x02 becomes 0x00 and 0xFF becomes
  // 0xFD, while 0x00 and 0x01 stay as they are.
  struct Case {
    std::uint8_t read, written;
  } const cases[] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x00}, {0xFF, 0xFD}};
  for (const auto& c : cases) {
    ConversionFixture f;
    // Longer than the 44-byte header, so the size check below shows that writing over the first
    // records neither cuts nor extends the file.
    f.dir.write("OUT.WAV", sampleBytes(64));
    f.header = {source_kind::wav, 0x11, c.read, 0x22, 0x33, 0x44};
    f.workingFile.open("OUT.WAV");
    writeWavHeader(f.workingFile, f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.WAV");
    ASSERT_EQ(out.size(), 64u);
    // The two lengths of a RIFF header: the one behind the RIFF tag at 4 and the one of the data
    // chunk at 40. Both must carry the same lowered byte.
    for (std::size_t at : {4u, 40u}) {
      EXPECT_EQ(out[at], 0x11) << at;
      EXPECT_EQ(out[at + 1], c.written) << at << " for " << int(c.read);
      EXPECT_EQ(out[at + 2], 0x22) << at;
      EXPECT_EQ(out[at + 3], 0x00) << at;
    }
    EXPECT_EQ(f.header.sizeMiddle, c.read);  // the fields are not changed
  }
}

TEST(VocHeaderWriter, RateHighByteBecomesTheTimeConstantByThreeOpenTests) {
  // Rows stand in pairs around the open ends: 41 to 49 give 173, yet 40 and 50 pass unchanged.
  // Likewise 81 to 89 give 211 and 11 to 24 give 56. Values outside these three spans are written
  // as they are.
  struct Case {
    std::uint8_t rateHigh, timeConstant;
  } const cases[] = {
      {40, 40},  {41, 173}, {49, 173}, {50, 50},  {80, 80},  {81, 211}, {89, 211},
      {90, 90},  {10, 10},  {11, 56},  {24, 56},  {25, 25},  {31, 31},  {172, 172},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    // The low rate byte 0x99 plays no part in the expected time constant, which follows from
    // rateHigh alone.
    f.header = {source_kind::voc, 0x10, 0x27, 0x00, 0x99, c.rateHigh};
    f.workingFile.open("OUT.VOC");
    writeVocHeader(f.workingFile, f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.VOC");
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[30], c.timeConstant) << int(c.rateHigh);
    EXPECT_EQ(out[31], 0x00);
    EXPECT_EQ(f.header.rateHigh, c.rateHigh);
  }
}

TEST(VocHeaderWriter, AKeptTimeConstantIsWrittenInsteadOfTheOneFromTheRate) {
  // 0 is among the kept values because it counts as set: the writer must ask whether the optional
  // holds a value, not whether that value is nonzero.
  for (int kept : {0, 131, 200, 255}) {
    ConversionFixture f;
    // 8000 Hz would give 31 from its high byte; 11000 Hz would give 173.
    for (const std::uint8_t rateHigh : {std::uint8_t{0x1F}, std::uint8_t{0x2A}}) {
      f.header = {source_kind::voc, 0x10, 0x27, 0x00, 0x40, rateHigh};
      // Set apart from the braces above, which replace the whole struct and so leave the optional
      // empty on each pass.
      f.header.vocTimeConstant = static_cast<std::uint8_t>(kept);
      f.workingFile.open("OUT.VOC");
      writeVocHeader(f.workingFile, f.header);
      f.workingFile.close();
      EXPECT_EQ(f.dir.read("OUT.VOC")[30], kept) << int(rateHigh);
    }
  }
}

TEST(SndHeaderWriter, DescriptionIsAskedAndStoredBlankFilledToTwelve) {
  // Blanks around the reply are dropped before it is filled up, an empty reply gives twelve
  // blanks, and 16 letters are cut to 12. Quotes keep the comma inside the text and are not stored
  // themselves.
  struct Case {
    const char* reply;
    const char* stored;
  } const cases[] = {
      {"", "            "},
      {"   abc   ", "abc         "},
      {"Hello", "Hello       "},
      {"Bell", "Bell        "},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
      {"\"a, b\"", "a, b        "},
  };
  for (const auto& c : cases) {
    ConversionFixture f(std::string(c.reply) + "\n");
    f.header = {source_kind::raw, 0x20, 0x4E, 0x00, 0x11, 0x2B};
    f.workingFile.open("OUT.SND");
    writeSndHeader(f.workingFile, f.header, f.console);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.SND");
    ASSERT_EQ(out.size(), 128u);
    // Bytes 28 to 39 hold the description; the end of the range is exclusive.
    EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 40), textBytes(c.stored)) << c.reply;
    EXPECT_EQ(f.screen(), "Enter 12 character description for the file? " +
                              std::string(c.reply) + "\r\n");
  }
}

}  // namespace
}  // namespace pelatone
