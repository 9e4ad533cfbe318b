#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
using testing::operator+;
using testing::raisedCode;
using testing::resized;
using testing::sampleBytes;
using testing::vocFile;

TEST(VocHeaderReader, TimeConstantBandsAreOpenAtBothEndsAndOutsideThemTheRateIsTheVocRelation) {
  // Outside the bands: 1000000 / (256 - t), halves to even, at most 65535.
  // The time constant is kept for a VOC target, in a band or not.
  struct Case {
    int timeConstant;
    int rate;
  } const cases[] = {
      {150, 9434},  {151, 11000}, {179, 11000}, {180, 13158}, {200, 17857},
      {201, 22000}, {219, 22000}, {220, 27778}, {35, 4525},   {36, 5500},
      {74, 5500},   {75, 5525},   {131, 8000},  {0, 3906},    {128, 7812},
      {129, 7874},  {233, 43478}, {240, 62500}, {241, 65535}, {255, 65535},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    f.header.rateLow = 0x77;  // left over from a file before: never kept
    f.header.vocTimeConstant = 99;
    f.header.sizeTop = 0x01;
    f.readWith(vocFormat, vocFile(static_cast<std::uint8_t>(c.timeConstant), 16));
    EXPECT_EQ(f.header.rateHigh * 256 + f.header.rateLow, c.rate) << c.timeConstant;
    EXPECT_EQ(f.header.vocTimeConstant, c.timeConstant);
    EXPECT_EQ(f.header.sizeTop, 0x00);  // a block length has three bytes
    EXPECT_EQ(f.header.sizeLow, 18);    // the block length read
  }
}

TEST(VocHeaderReader, RefusesAFirstBlockThatIsNotPlainEightBitAtOffset26AndACutFile) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t byte;
    std::size_t length;  // of the file; 0: as it is
  } const cases[] = {
      {"first block at 27", 20, 27, 0},
      {"first block beyond 255", 21, 1, 0},
      {"block type 9, new sound data", 26, 9, 0},
      {"block type 8, extended", 26, 8, 0},
      {"block type 0, terminator", 26, 0, 0},
      {"pack type 1, 4-bit", 31, 1, 0},
      {"31 bytes", 0, 0x43, 31},
      {"26 bytes", 0, 0x43, 26},
      {"the tag alone", 0, 0x43, 4},
  };
  for (const auto& c : cases) {
    Bytes file = vocFile(166, 64);
    file[c.offset] = c.byte;
    if (c.length != 0) file = resized(file, c.length);
    ConversionFixture f;
    EXPECT_EQ(raisedCode([&] { f.readWith(vocFormat, file); }), kNotEightBitMono) << c.what;
  }
  ConversionFixture f;
  EXPECT_EQ(raisedCode([&] { f.readWith(vocFormat, resized(vocFile(166, 64), 32)); }), 0);
}

/// The VOC header that the writer puts over a file of 64 sample bytes.
Bytes writtenVoc(const HeaderFields& header, const Bytes& before = sampleBytes(64)) {
  ConversionFixture f;
  f.dir.write("OUT.VOC", before);
  f.workingFile.open("OUT.VOC");
  vocFormat.writeHeader(f.formatAccess(), header);
  f.workingFile.close();
  return f.dir.read("OUT.VOC");
}

TEST(VocHeaderWriter, TimeConstantIsTheOneWhoseRateIsNearestTheRateRead) {
  struct Case {
    int rate, timeConstant;
  } const cases[] = {
      {0, 0},       {3906, 0},    {3913, 0},    {3914, 1},    {5500, 74},
      {8000, 131},  {11000, 165}, {11025, 165}, {16000, 193}, {22000, 211},
      {22050, 211}, {44100, 233}, {48000, 235}, {65535, 241},
      // Old band rates, and the constants the rate's high byte once gave.
      {10496, 161}, {12799, 178}, {20736, 208}, {23039, 213}, {2816, 0},
  };
  for (const auto& c : cases) {
    HeaderFields header{&wavFormat, 0x10, 0x27, 0x00, static_cast<std::uint8_t>(c.rate),
                        static_cast<std::uint8_t>(c.rate >> 8)};
    const Bytes out = writtenVoc(header);
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(out[30], c.timeConstant) << c.rate;
    EXPECT_EQ(out[31], 0x00);
  }
}

// The nearest of all 256 constants, by the distance |1000000 / (256 - t) -
// rate| compared exactly, changes at some 240 rates of the 65536 two bytes
// hold: the written constant is checked on both sides of every change.
TEST(VocHeaderWriter, EveryRateGetsTheNearestOfAllTimeConstants) {
  const auto nearestOfAll = [](std::int64_t rate) {
    int best = 0;
    for (int t = 1; t <= 255; ++t) {
      const std::int64_t d = 256 - t, bestD = 256 - best;
      const std::int64_t miss = std::abs(1000000 - rate * d);
      const std::int64_t bestMiss = std::abs(1000000 - rate * bestD);
      if (miss * bestD < bestMiss * d) best = t;
    }
    return best;
  };
  HeaderFields header{&wavFormat, 0x10, 0x27, 0x00, 0, 0};
  const auto written = [&](int rate) {
    header.rateLow = static_cast<std::uint8_t>(rate);
    header.rateHigh = static_cast<std::uint8_t>(rate >> 8);
    return int{writtenVoc(header)[30]};
  };
  int changes = 0;
  for (int rate = 1; rate <= 0xFFFF; ++rate) {
    const int before = nearestOfAll(rate - 1), after = nearestOfAll(rate);
    if (before == after) continue;
    ++changes;
    ASSERT_EQ(written(rate - 1), before) << rate - 1;
    ASSERT_EQ(written(rate), after) << rate;
  }
  EXPECT_GT(changes, 200) << "the reference should change at every constant reached";
}

TEST(VocHeaderWriter, AKeptTimeConstantIsWrittenInsteadOfTheOneFromTheRate) {
  // In the bands (151, 166, 210, 74) and outside them (0, 131, 200, 255).
  for (int kept : {0, 74, 131, 151, 166, 200, 210, 255}) {
    // 8000 Hz would give 131; 11000 Hz would give 165.
    for (const std::uint8_t rateHigh : {std::uint8_t{0x1F}, std::uint8_t{0x2A}}) {
      HeaderFields header{&vocFormat, 0x10, 0x27, 0x00, 0x40, rateHigh};
      header.vocTimeConstant = static_cast<std::uint8_t>(kept);
      EXPECT_EQ(writtenVoc(header)[30], kept) << int(rateHigh);
    }
  }
}

TEST(VocHeaderWriter, ASizeOfSixteenMebibytesOrMoreIsRefusedBeforeAnythingIsWritten) {
  for (const std::uint8_t top : {std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
    ConversionFixture f;
    const Bytes before = bytesOf("RIFF") + sampleBytes(60);
    f.dir.write("OUT.VOC", before);
    f.header = {&wavFormat, 0x00, 0x00, 0x00, 0x22, 0x56};
    f.header.sizeTop = top;
    f.workingFile.open("OUT.VOC");
    EXPECT_EQ(raisedCode([&] { vocFormat.writeHeader(f.formatAccess(), f.header); }),
              kTooLargeForVoc);
    f.workingFile.close();
    EXPECT_EQ(f.dir.read("OUT.VOC"), before) << int(top);
  }
  // 16 MiB less one byte is taken.
  HeaderFields largest{&wavFormat, 0xFF, 0xFF, 0xFF, 0x22, 0x56};
  const Bytes out = writtenVoc(largest);
  EXPECT_EQ(Bytes(out.begin() + 27, out.begin() + 31), (Bytes{0xFF, 0xFF, 0xFF, 211}));
}

}  // namespace
}  // namespace pelatone
