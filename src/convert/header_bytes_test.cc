/*
 * Runs tables of numbers through setRateBytes, setSizeBytes and headerWholeNumber and compares the
 * results with the expected bytes. Each row of the byte tables starts from a fresh HeaderFields,
 * so no byte is left over from the row before. A number out of range must raise a Failure with
 * kOverflow; the ADD_FAILURE behind such a call is reached only when nothing was raised.
 */
#include "convert/header_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "errors/failure.h"

namespace pelatone {
namespace {

struct RateCase {
  float speed;
  std::uint8_t low, high;
};

TEST(HeaderBytes, SpeedGivesTheLowSixteenBitsOfTheRoundedNumber) {
  // A row's bytes read back as low + 256 * high: 11025 is 0x2B11, so 0x11 comes first, then 0x2B.
  // 70000 is 0x11170, of which 0x1170 is kept.
  const RateCase cases[] = {
      {11025, 0x11, 0x2B}, {256, 0x00, 0x01},     {65535, 0xFF, 0xFF},
      {200, 0xC8, 0x00},   // below the question range: its byte and a zero
      {-21436, 0x44, 0xAC},  // &HAC44, meant as 44100
      {11025.5f, 0x12, 0x2B},  // 11026: half to even
      {11024.5f, 0x10, 0x2B},  // 11024: half to even
      {70000, 0x70, 0x11},     // bits above 15 dropped
  };
  for (const auto& c : cases) {
    HeaderFields header;
    setRateBytes(header, c.speed);
    EXPECT_EQ(header.rateLow, c.low) << c.speed;
    EXPECT_EQ(header.rateHigh, c.high) << c.speed;
  }
}

struct SizeCase {
  double size;
  std::uint8_t low, middle, high, top;
};

TEST(HeaderBytes, SizeGivesTheThirtyTwoBitsOfTheRoundedNumber) {
  // Neighbours around powers of 256 show the carry into the next byte: 65535 fills the two lower
  // bytes, 65536 sets the third alone. -1 gives the same four bytes as 4294967295.
  const SizeCase cases[] = {
      {20000, 0x20, 0x4E, 0x00, 0x00},       {100000, 0xA0, 0x86, 0x01, 0x00},
      {256, 0x00, 0x01, 0x00, 0x00},         {65535, 0xFF, 0xFF, 0x00, 0x00},
      {65536, 0x00, 0x00, 0x01, 0x00},       {16777215, 0xFF, 0xFF, 0xFF, 0x00},
      {16777216, 0x00, 0x00, 0x00, 0x01},    {20971520, 0x00, 0x00, 0x40, 0x01},
      {16777217, 0x01, 0x00, 0x00, 0x01},    {4294967295.0, 0xFF, 0xFF, 0xFF, 0xFF},
      {3000000000.0, 0x00, 0x5E, 0xD0, 0xB2},  // beyond the signed range: a size still
      {4294967040.0, 0x00, 0xFF, 0xFF, 0xFF},
      {100, 0x64, 0x00, 0x00, 0x00},         {-1, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& c : cases) {
    HeaderFields header;
    setSizeBytes(header, c.size);
    EXPECT_EQ(header.sizeLow, c.low) << c.size;
    EXPECT_EQ(header.sizeMiddle, c.middle) << c.size;
    EXPECT_EQ(header.sizeHigh, c.high) << c.size;
    EXPECT_EQ(header.sizeTop, c.top) << c.size;
  }
  // One past each end of the accepted range, which runs from the lowest signed to the highest
  // unsigned 32-bit number. A double holds both values exactly.
  for (const double refused : {4294967296.0, -2147483649.0}) {
    HeaderFields header;
    try {
      setSizeBytes(header, refused);
      ADD_FAILURE() << refused << " was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << refused;
    }
  }
}

TEST(HeaderBytes, NumbersBeyondThirtyTwoBitsRaiseOverflow) {
  // 2147483648 is 2^31, one more than the highest signed value. -2147483904 is the next float
  // below -2^31, since floats there lie 256 apart.
  const float refused[] = {2147483648.0f, -2147483904.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (float value : refused) {
    try {
      headerWholeNumber(value);
      ADD_FAILURE() << value << " was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << value;
    }
  }
  // The expected value is a subtraction because 2147483648 alone does not fit an int, even with a
  // minus sign before it.
  EXPECT_EQ(headerWholeNumber(-2147483648.0f), -2147483647 - 1);
  // The largest float below 2^31, where floats lie 128 apart.
  EXPECT_EQ(headerWholeNumber(2147483520.0f), 2147483520);
}

}  // namespace
}  // namespace pelatone
