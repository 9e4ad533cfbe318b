#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "support/conversion_fixture.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::bytesOf;

TEST(SndHeaderWriter, DescriptionIsAskedAndStoredBlankFilledToTwelve) {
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
    f.header = {headerlessFormat.kind, 0x20, 0x4E, 0x00, 0x11, 0x2B};
    f.workingFile.open("OUT.SND");
    sndFormat.writeHeader(f.formatAccess(), f.header);
    f.workingFile.close();
    const Bytes out = f.dir.read("OUT.SND");
    ASSERT_EQ(out.size(), 128u);
    EXPECT_EQ(Bytes(out.begin() + 28, out.begin() + 40), bytesOf(c.stored)) << c.reply;
    EXPECT_EQ(f.screen(), "Enter 12 character description for the file? " +
                              std::string(c.reply) + "\r\n");
  }
}

}  // namespace
}  // namespace pelatone
