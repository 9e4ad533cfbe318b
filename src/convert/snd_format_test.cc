/*
 * Exercises sndFormat through its reader and writer entries, as a caller holding a SoundFormat
 * would. The reader gets a built SND file with altered or cut bytes; the writer's output is closed
 * and read back from disk. Together the tests fix where the size, rate and description stand and
 * how short a file may be.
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
using testing::bytesOf;
using testing::hexBytes;
using testing::overwritten;
using testing::raisedCode;
using testing::resized;
using testing::sndFile;

TEST(SndHeaderReader, TakesTheFourSizeBytesAndRefusesAFileCutBeforeTheRate) {
  ConversionFixture f;
  // Puts a size with a nonzero top byte over bytes 8-11: 10 27 40 01 is 0x01402710, or 20981520.
  // The rate 22050 is 0x5622, read back as 22 56.
  const Bytes file = overwritten(sndFile(22050, 64), 8, hexBytes("10 27 40 01"));
  f.readWith(sndFormat, file);
  EXPECT_EQ(testing::sizeAndRateBytes(f.header), hexBytes("10 27 40 01 22 56"));

  // Cuts inside the signature, before the last size byte, before the rate and before its high
  // byte. The last byte read is at offset 21, so 21 bytes are still one too few.
  for (std::size_t length : {4u, 11u, 20u, 21u}) {
    ConversionFixture cut;
    EXPECT_EQ(raisedCode([&] { cut.readWith(sndFormat, resized(file, length)); }),
              kNotEightBitMono)
        << length;
  }
  // 22 bytes are the shortest file accepted: the rest of the 128-byte header is not needed for
  // reading.
  ConversionFixture whole;
  EXPECT_EQ(raisedCode([&] { whole.readWith(sndFormat, resized(file, 22)); }), 0);
}

TEST(SndHeaderWriter, WritesTheFourSizeBytesInBothCopies) {
  ConversionFixture f("Bell\n");
  f.header = {&wavFormat, 0x10, 0x27, 0x40, 0x22, 0x56};
  // Set by name because sizeTop stands behind the rate bytes in HeaderFields, so the six values in
  // the braces do not reach it.
  f.header.sizeTop = 0x01;
  f.workingFile.open("OUT.SND");
  sndFormat.writeHeader(f.formatAccess(), f.header);
  f.workingFile.close();
  const Bytes out = f.dir.read("OUT.SND");
  ASSERT_EQ(out.size(), 128u);
  // Bytes 8 to 23 in order: size, four zeros, the size again, rate, two zeros.
  EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 24),
            hexBytes("10 27 40 01 00 00 00 00 10 27 40 01 22 56 00 00"));
}

TEST(SndHeaderWriter, DescriptionIsAskedAndStoredBlankFilledToTwelve) {
  // The writer cuts the reply to 12 characters and then fills it with blanks, so "Hello" gains
  // seven and the 16-letter reply loses four.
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
    f.header = {&headerlessFormat, 0x20, 0x4E, 0x00, 0x11, 0x2B};
    f.workingFile.open("OUT.SND");
    sndFormat.writeHeader(f.formatAccess(), f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.SND");
    ASSERT_EQ(out.size(), 128u);
    EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 40), bytesOf(c.stored)) << c.reply;
    // The screen shows the reply as typed, before any cutting or trimming.
    EXPECT_EQ(f.screen(), "Enter 12 character description for the file? " +
                              std::string(c.reply) + "\r\n");
  }
}

}  // namespace
}  // namespace pelatone
