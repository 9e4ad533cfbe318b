// Host paths far longer than DOS allowed: the command tail is not cut, and
// a command of any length reaches the interpreter whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

/// A directory below `dir` whose absolute path is at least `length`
/// characters, made of upper-case names longer than DOS allows.
fs::path deepDirectory(const TempDir& dir, std::size_t length) {
  fs::path deep = dir.path();
  for (char letter = 'A'; deep.string().size() + 1 + 12 < length; ++letter)
    deep /= std::string(60, letter);
  fs::create_directories(deep);
  return deep;
}

TEST(LongPaths, A300CharacterInputAndOutputPathConvertLikeShortOnes) {
  TempDir dir;
  const fs::path deep = deepDirectory(dir, 300);
  const std::string input = (deep / "BELL.WAV").string();
  const std::string output = (deep / "BELL.VOC").string();
  ASSERT_GE(input.size(), 300u);
  const Bytes bell = wavFile(11025, 400);
  dir.write(fs::relative(input, dir.path()), bell);

  const auto run = runPelatone(dir.path(), {input, output, "v"});
  EXPECT_EQ(run.status, 0) << run.output;
  // The screen breaks the long line at its 80 columns.
  std::string unbroken = run.output;
  std::erase(unbroken, '\r');
  std::erase(unbroken, '\n');
  EXPECT_NE(unbroken.find("Copying " + tailUpperCase(input) + " to " + tailUpperCase(output) +
                          "..."),
            std::string::npos)
      << run.output;
  const std::string relativeOutput = fs::relative(output, dir.path());
  expectNothingLost(dir, fs::relative(input, dir.path()), bell, relativeOutput, 'v');
  const Bytes voc = dir.read(relativeOutput);
  ASSERT_GE(voc.size(), 32u);
  EXPECT_EQ(std::string(voc.begin(), voc.begin() + 19), "Creative Voice File");
}

TEST(LongPaths, SpeedAndSizeWordsAfterLongPathsArriveWhole) {
  TempDir dir;
  const fs::path deep = deepDirectory(dir, 300);
  const std::string input = (deep / "A.RAW").string();
  const std::string output = (deep / "A.SND").string();
  const Bytes raw = rawFile(30000);
  dir.write(fs::relative(input, dir.path()), raw);

  const auto run =
      runPelatone(dir.path(), {input, output, "s", "8000", "20000"}, {.input = "long\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("What is"), std::string::npos) << "nothing asked";
  const std::string relativeOutput = fs::relative(output, dir.path());
  expectNothingLost(dir, fs::relative(input, dir.path()), raw, relativeOutput, 's');
  const Bytes snd = dir.read(relativeOutput);
  ASSERT_GE(snd.size(), 128u);
  // Size 20000 = 004E20h, rate 8000 = 1F40h.
  EXPECT_EQ(Bytes(snd.begin() + 16, snd.begin() + 24),
            (Bytes{0x20, 0x4E, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00}));
}

// A COMSPEC program gets "/C" and the whole command, however long: this one
// keeps what it was given and makes the copy the command asks for.
TEST(LongPaths, AnExternalInterpreterReceivesALongCommandWhole) {
  TempDir dir;
  const std::string folder(100, 'D');
  fs::create_directory(dir / folder);
  const Bytes bell = wavFile(11025, 300);
  dir.write(folder + "/BELL.WAV", bell);
  dir.write("SHELL.SH",
            "#!/bin/sh\n"
            "printf '%s|%s' \"$1\" \"$2\" > GIVEN.TXT\n"
            "set -f\n"
            "set -- $2\n"
            "cp \"$2\" \"$3\"\n");
  fs::permissions(dir / "SHELL.SH", fs::perms::owner_all);

  const std::string input = folder + "/BELL.WAV";
  const std::string output = folder + "/BELL.VOC";
  const auto run = runPelatone(dir.path(), {input, output, "v"},
                               {.environment = {{"COMSPEC", (dir / "SHELL.SH").string()}}});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string command = "copy " + input + " " + output + " >nul";
  ASSERT_GT(command.size(), 124u);
  const Bytes given = dir.read("GIVEN.TXT");
  EXPECT_EQ(std::string(given.begin(), given.end()), "/C|" + command);
  expectNothingLost(dir, input, bell, output, 'v');
}

}  // namespace
}  // namespace pelatone::testing
