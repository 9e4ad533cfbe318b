// Sources whose header cannot carry what they hold: refused with the
// report, status 1 and the standard-error line, and no file harmed.
#include <gtest/gtest.h>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// Gives the converter sources that the wanted format cannot hold and checks that it refuses them
// without harm. The helpers build bad inputs by changing a byte of a good WAV, and expectRefused
// checks the status, the screen report and standard error together. The tests then look at the
// folder, for single files and for a wildcard run.
const std::string kNotEightBitMono = "Not an 8-bit mono PCM file";
const std::string kTooLargeForVoc = "File too large for VOC";

Bytes stereoWav() {
  // Byte 22 is the low byte of the channel count in a WAV header, so 2 means stereo.
  Bytes wav = wavFile(22050, 400);
  wav[22] = 2;
  return wav;
}

/// A small WAV whose RIFF length says 16 MiB and more (its top byte 1).
Bytes wavOfSixteenMebibytes() {
  // The file itself stays small, so a refusal can only come from the length in its header. Byte 7
  // adds 16777216, one more than the three-byte length of a VOC block can hold.
  Bytes wav = wavFile(22050, 400);
  wav[7] = 1;
  return wav;
}

void expectRefused(const ProgramRun& run, int code, const std::string& type) {
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("    Error type: " + type + "\r\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("    Errorcode for future reference:  " + std::to_string(code) +
                            " \r\n"),
            std::string::npos)
      << run.output;
  // One line, in the form of every failure's.
  EXPECT_EQ(run.errors.rfind("pelatone: ", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find("error " + std::to_string(code) + ": " + type + "\n"),
            std::string::npos)
      << run.errors;
  // With the match above ending in a newline, a single newline means nothing follows the message.
  EXPECT_EQ(count(run.errors, "\n"), 1u) << run.errors;
}

TEST(RefusedSources, ACopyIsRemovedAndAFileConvertedInPlaceKeepsItsBytes) {
  struct Case {
    const char* what;
    Bytes input;
    const char* letter;
    int code;
    const std::string& type;
  } const cases[] = {
      {"stereo WAV to VOC", stereoWav(), "V", 77, kNotEightBitMono},
      {"stereo WAV to SND", stereoWav(), "S", 77, kNotEightBitMono},
      {"VOC of 20 bytes to WAV", resized(vocFile(166, 100), 20), "W", 77, kNotEightBitMono},
      {"WAV of 16 MiB to VOC", wavOfSixteenMebibytes(), "V", 78, kTooLargeForVoc},
  };
  for (const auto& c : cases) {
    for (const bool inPlace : {false, true}) {
      TempDir dir;
      dir.write("IN.DAT", c.input);
      // The reply answers the description question of an SND conversion.
      const auto run = runPelatone(dir.path(), {"IN.DAT", inPlace ? "IN.DAT" : "OUT.DAT", c.letter},
                                   {.input = "Description\n"});
      SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ""));
      expectRefused(run, c.code, c.type);
      // The exact list also rules out a leftover hidden copy.
      EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.DAT"});
      EXPECT_EQ(dir.read("IN.DAT"), c.input);
    }
  }
}

TEST(RefusedSources, AWildcardRunEndsAtTheRefusedFileAndKeepsTheOnesBefore) {
  TempDir dir;
  const Bytes a = wavFile(11025, 300), c = wavFile(8000, 300);
  dir.write("A.WAV", a);
  dir.write("B.WAV", stereoWav());
  dir.write("C.WAV", c);
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "V"});
  expectRefused(run, 77, kNotEightBitMono);
  // Two copy lines stand for A.WAV and B.WAV: the refusal comes after the copy of B.WAV, and C.WAV
  // is never begun.
  EXPECT_EQ(count(run.output, "Copying "), 2u) << run.output;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.VOC", "A.WAV", "B.WAV", "C.WAV"}));
  expectNothingLost(dir, "A.WAV", a, "A.VOC", 'v');
  EXPECT_EQ(dir.read("B.WAV"), stereoWav());
  EXPECT_EQ(dir.read("C.WAV"), c);
}

}  // namespace
}  // namespace pelatone::testing
