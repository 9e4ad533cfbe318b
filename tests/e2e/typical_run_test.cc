// A whole run from the command line: banner, conversion lines, the output
// file, the exit status, and the input left as it was.
#include <gtest/gtest.h>

#include <regex>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

const std::regex kBanner(
    "\r\nPelatone v2\\.0   Sound Format Converter Utility by Jorn Taveck :\\(  "
    " (1[0-2]|[0-9]):[0-5][0-9] [AP]\\.M\\.\r\n\r\n");

TEST(TypicalRun, WavToVocFromTheCommandLine) {
  TempDir dir;
  const Bytes input = wavFile(11025, 1000);
  dir.write("bell.wav", input);

  const auto run = runPelatone(dir.path(), {"BELL.WAV", "BELL.VOC", "V"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;

  std::smatch banner;
  ASSERT_TRUE(std::regex_search(run.output, banner, kBanner)) << run.output;
  EXPECT_EQ(banner.position(0), 0);
  EXPECT_EQ(run.output.substr(static_cast<std::size_t>(banner.length(0))),
            "Copying BELL.WAV to BELL.VOC...\r\n"
            "\r\n"
            "Checking format of input file...\r\n"
            "\r\n"
            "The file was sampled at 11025 Hz.\r\n"
            "\r\n"
            "Converting MicroSoft WAV to Creative Labs VOC...\r\n"
            "\r\n");

  EXPECT_EQ(dir.read("bell.wav"), input);
  const Bytes output = dir.read("BELL.VOC");
  ASSERT_EQ(output.size(), input.size());
  const std::string signature(output.begin(), output.begin() + 19);
  EXPECT_EQ(signature, "Creative Voice File");
  // The block length is the RIFF length read (1036 = 040Ch), the time
  // constant the one nearest 11025 Hz: A5h, 165, 1000000 / 91 = 10989 Hz.
  EXPECT_EQ(Bytes(output.begin() + 26, output.begin() + 32),
            (Bytes{0x01, 0x0C, 0x04, 0x00, 0xA5, 0x00}));
  EXPECT_EQ(Bytes(output.begin() + 32, output.end()), Bytes(input.begin() + 32, input.end()));
}

TEST(TypicalRun, LowerCaseNamesFindTheFileAndCreateTheNameAsTyped) {
  TempDir dir;
  const Bytes input = wavFile(8000, 300);
  dir.write("bell.wav", input);
  const auto run = runPelatone(dir.path(), {"bell.wav", "bell.snd", "s"},
                               {.input = "A description\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"bell.snd", "bell.wav"}));
  expectNothingLost(dir, "bell.wav", input, "bell.snd", 's');
  // The question follows on the same line and wraps at the 80th column.
  EXPECT_NE(run.output.find("Converting MicroSoft WAV to DSound SND Format"
                            "Enter 12 character description for \r\n"
                            "the file? A description\r\n"
                            "...\r\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace pelatone::testing
