// Headerless data: the questions for speed and size through a pipe, the
// directory listing, and a second file in the same run that asks nothing.
#include <gtest/gtest.h>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

const std::string kSpeedQuestion = "What is the speed of the file in Hertz? ";
const std::string kSizeQuestion = "What is the size of the file in bytes (See Above)? ";

TEST(Headerless, OutOfRangeAnswersAreAskedAgainThenTheHeaderIsWritten) {
  TempDir dir;
  const Bytes input = rawFile(3000);
  dir.write("A.RAW", input);
  const auto run = runPelatone(dir.path(), {"A.RAW", "A.WAV", "W"},
                               {.input = "255\n65536\n11025\n16777216\n3000\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string& out = run.output;
  EXPECT_NE(out.find("\r\nFile is bad or type is generic, corrupt, or not recognized!!!\r\n\r\n" +
                     kSpeedQuestion + "255\r\n\a\r\n"
                     "This program only supports speeds between 256 and 65535 Hz!\r\n" +
                     kSpeedQuestion + "65536\r\n\a\r\n"
                     "This program only supports speeds between 256 and 65535 Hz!\r\n" +
                     kSpeedQuestion + "11025\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(kSizeQuestion + "16777216\r\n\r\n\a\r\n"
                     "This program only supports filesizes between 256 and 16777215 Bytes!\r\n"),
            std::string::npos)
      << out;
  // The listing is shown before each size question, with the copy's size.
  EXPECT_EQ(count(out, kSizeQuestion), 2u);
  EXPECT_EQ(count(out, "A        WAV       3000"), 2u) << out;
  EXPECT_NE(out.find("The file was sampled at 11025 Hz.\r\n"), std::string::npos);

  EXPECT_EQ(dir.read("A.RAW"), input);
  const Bytes output = dir.read("A.WAV");
  ASSERT_EQ(output.size(), input.size());
  // Size 3000 = 0BB8h, written with its middle byte lowered by 2.
  EXPECT_EQ(Bytes(output.begin(), output.begin() + 8),
            (Bytes{'R', 'I', 'F', 'F', 0xB8, 0x09, 0x00, 0x00}));
  EXPECT_EQ(Bytes(output.begin() + 24, output.begin() + 26), (Bytes{0x11, 0x2B}));
  EXPECT_EQ(Bytes(output.begin() + 44, output.end()), Bytes(input.begin() + 44, input.end()));
}

TEST(Headerless, ASecondFileInTheSameRunAsksNothing) {
  TempDir dir;
  const Bytes a = rawFile(400), b = rawFile(500);
  dir.write("A.RAW", a);
  dir.write("B.RAW", b);
  const auto run = runPelatone(dir.path(), {"*.RAW", "*.VOC", "V"},
                               {.input = "22050\n400\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(count(run.output, kSpeedQuestion), 1u);
  EXPECT_EQ(count(run.output, kSizeQuestion), 1u);
  EXPECT_EQ(count(run.output, "The file was sampled at 22050 Hz."), 2u);
  expectNothingLost(dir, "A.RAW", a, "A.VOC", 'v');
  expectNothingLost(dir, "B.RAW", b, "B.VOC", 'v');
  // Both get the first file's values: size 400 = 0190h; 22050 Hz gives the
  // time constant nearest it, D3h (211, 1000000 / 45 = 22222 Hz).
  for (const std::string name : {"A.VOC", "B.VOC"}) {
    const Bytes out = dir.read(name);
    EXPECT_EQ(Bytes(out.begin() + 26, out.begin() + 32),
              (Bytes{0x01, 0x90, 0x01, 0x00, 0xD3, 0x00}))
        << name;
  }
}

TEST(Headerless, SpeedAndSizeFromTheCommandLineAskNothing) {
  TempDir dir;
  const Bytes input = rawFile(300);
  dir.write("A.RAW", input);
  const auto run = runPelatone(dir.path(), {"A.RAW", "A.SND", "S", "200", "100"},
                               {.input = "\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("What is"), std::string::npos);
  expectNothingLost(dir, "A.RAW", input, "A.SND", 's');
  const Bytes out = dir.read("A.SND");
  // A speed of 200 is C8h 00h, a size of 100 is 64h 00h 00h.
  EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 24),
            (Bytes{0x64, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace pelatone::testing
