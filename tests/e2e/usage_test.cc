// The usage screen, through a pipe.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

// Both screen tests compare the program's whole output with this text, so the bell at the start,
// each CR LF and the column spacing count. It ends right after the last CR LF, which lets the help
// test append the host notes directly and still compare the whole.
const char* const kUsage =
    "\a\r\n"
    "Converts MicroSoft WAV (RIFF), Creative Labs VOC, and DSound SND formats.\r\n"
    "\r\n"
    "Usage: PELATONE [x:][\\path]filename[.ext] [x:][\\path]filename[.ext] w|v|s\r\n"
    "                [speed] [size]\r\n"
    "\r\n"
    "x:         Drive letter\r\n"
    "\\path      Directory containing the file\r\n"
    "filename   Filename of source and output files\r\n"
    ".ext       Extension of filename (Not required but should be specified.)\r\n"
    "w|v|s      Format of outputfile [Wave, Voc, Snd]\r\n"
    "speed      The speed of the file if it is not recognized by Pelatone or if\r\n"
    "           it does not contain a header.\r\n"
    "size       The size of the file if it is not recognized by Pelatone or if\r\n"
    "           it does not contain a header.\r\n"
    "\r\n"
    "If you do not specify any given parameter, it will automatically inquire it.\r\n"
    "\r\n"
    "Microsoft, Creative Labs, and DSound are registered trademarks of their\r\n"
    "respective holders.\r\n";

TEST(Usage, QuestionMarkOrSlashQuestionMarkShowsTheUsageScreenExactly) {
  TempDir dir;
  // Both words run in the same directory, so the one check after the loop proves that neither run
  // left a file behind.
  for (const std::string word : {"/?", "?"}) {
    const auto run = runPelatone(dir.path(), {word});
    EXPECT_EQ(run.output, kUsage) << word;
    EXPECT_EQ(run.status, 0) << word;
  }
  EXPECT_TRUE(dir.names().empty());
}

TEST(Usage, HelpAddsTheHostNotesAfterTheUsageScreenAndSlashQuestionMarkDoesNot) {
  // The leading CR LF is the blank line between the usage screen and the notes.
  const std::string notes =
      "\r\n"
      "On Linux:\r\n"
      "  Files: 8-bit mono PCM; first convert others, as: sox IN -b 8 -c 1 OUT.WAV\r\n"
      "  Names are DOS names, 8.3 in any case; a longer one is not seen, and a link\r\n"
      "  gives it a short one: ln -s 'voice memo 1.wav' MEMO1.WAV\r\n"
      "  Quote wildcards, so that the shell leaves them: pelatone '*.wav' '*.voc' v\r\n"
      "  PELATONE_CHIME=auto|on|off: when the chime sounds (auto: at a terminal).\r\n"
      "  man pelatone tells the rest.\r\n";
  TempDir dir;
  // The upper-case spellings pin that these words are recognised in either case.
  for (const std::string word : {"--help", "-h", "--HELP", "-H"}) {
    const auto run = runPelatone(dir.path(), {word});
    EXPECT_EQ(run.output, kUsage + notes) << word;
    EXPECT_EQ(run.errors, "") << word;
    EXPECT_EQ(run.status, 0) << word;
  }
  // The screen alone, without a note for the host.
  const auto slash = runPelatone(dir.path(), {"/?"});
  EXPECT_EQ(slash.output, kUsage);
  EXPECT_EQ(slash.output.find("On Linux"), std::string::npos);
  EXPECT_TRUE(dir.names().empty());
}

// The first argument holds a blank, so the tail reads as three words, "/?", "x" and "W". The last
// gives the format, so no prompt needs a reply. Only a tail of "/?" alone brings up the screen;
// here the search for the input fails and the run ends with status 1.
TEST(Usage, AFurtherWordMakesItAnOrdinaryTail) {
  TempDir dir;
  // "/?" and "x" are then the input and output names; nothing matches.
  const auto run = runPelatone(dir.path(), {"/? x", "W"});
  EXPECT_EQ(run.output.find("Converts MicroSoft"), std::string::npos);
  EXPECT_NE(run.output.find("File not found"), std::string::npos);
  EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace pelatone::testing
