#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "support/conversion_fixture.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::bytesOf;
using testing::resized;

TEST(VocHeaderReader, TimeConstantBandsAreOpenAtBothEndsAndOutsideThemTheRateIsTheVocRelation) {
  // Outside the bands: 1000000 / (256 - t), halves to even, at most 65535;
  // the time constant is kept for a VOC target.
  struct Case {
    int timeConstant;
    int rate;
    bool kept;
  } const cases[] = {
      {150, 9434, true},  {151, 11000, false}, {179, 11000, false}, {180, 13158, true},
      {200, 17857, true}, {201, 22000, false}, {219, 22000, false}, {220, 27778, true},
      {35, 4525, true},   {36, 5500, false},   {74, 5500, false},   {75, 5525, true},
      {131, 8000, true},  {0, 3906, true},     {128, 7812, true},   {129, 7874, true},
      {233, 43478, true}, {240, 62500, true},  {241, 65535, true},  {255, 65535, true},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    f.header.rateLow = 0x77;  // left over from a file before: never kept
    f.header.vocTimeConstant = 99;
    Bytes file = resized(bytesOf("Creative Voice File"), 32);
    file[30] = static_cast<std::uint8_t>(c.timeConstant);
    f.readWith(vocFormat, file);
    EXPECT_EQ(f.header.rateHigh * 256 + f.header.rateLow, c.rate) << c.timeConstant;
    if (c.kept) {
      EXPECT_EQ(f.header.vocTimeConstant, c.timeConstant);
    } else {
      EXPECT_FALSE(f.header.vocTimeConstant.has_value()) << c.timeConstant;
    }
  }
}

TEST(VocHeaderWriter, RateHighByteBecomesTheTimeConstantByThreeOpenTests) {
  struct Case {
    std::uint8_t rateHigh, timeConstant;
  } const cases[] = {
      {40, 40},  {41, 173}, {49, 173}, {50, 50},  {80, 80},  {81, 211}, {89, 211},
      {90, 90},  {10, 10},  {11, 56},  {24, 56},  {25, 25},  {31, 31},  {172, 172},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    f.header = {vocFormat.kind, 0x10, 0x27, 0x00, 0x99, c.rateHigh};
    f.workingFile.open("OUT.VOC");
    vocFormat.writeHeader(f.formatAccess(), f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.VOC");
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[30], c.timeConstant) << int(c.rateHigh);
    EXPECT_EQ(out[31], 0x00);
    EXPECT_EQ(f.header.rateHigh, c.rateHigh);
  }
}

TEST(VocHeaderWriter, AKeptTimeConstantIsWrittenInsteadOfTheOneFromTheRate) {
  for (int kept : {0, 131, 200, 255}) {
    ConversionFixture f;
    // 8000 Hz would give 31 from its high byte; 11000 Hz would give 173.
    for (const std::uint8_t rateHigh : {std::uint8_t{0x1F}, std::uint8_t{0x2A}}) {
      f.header = {vocFormat.kind, 0x10, 0x27, 0x00, 0x40, rateHigh};
      f.header.vocTimeConstant = static_cast<std::uint8_t>(kept);
      f.workingFile.open("OUT.VOC");
      vocFormat.writeHeader(f.formatAccess(), f.header);
      f.workingFile.close();
      EXPECT_EQ(f.dir.read("OUT.VOC")[30], kept) << int(rateHigh);
    }
  }
}

}  // namespace
}  // namespace pelatone
