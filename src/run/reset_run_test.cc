#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "convert/sound_formats.h"
#include "convert/source_vetting.h"
#include "run/program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone {
namespace {

TEST(ResetRun, LeavesNoValueOfAnyPartBehind) {
  testing::TempDir dir;
  testing::ScopedWorkingDirectory cwd(dir.path());
  const int screen = ::open((dir / ".screen").c_str(), O_CREAT | O_RDWR, 0600);
  MachineSettings settings;
  settings.inputFd = ::open("/dev/null", O_RDONLY);
  settings.outputFd = screen;
  settings.commandTail = "A.WAV B.VOC V";
  Machine machine(settings);
  Program program(machine);

  RunState& s = program.state;
  s.job = {"IN.WAV", "*.VOC", "", nullptr, 11025, 20000};
  s.job.chooseTarget("V");
  s.header = {&vocFormat, 1, 2, 3, 4, 5, 131};
  s.directoryPrefix = "C:\\SND\\";
  s.foundName = "IN.WAV";
  s.sourcePath = "C:\\SND\\IN.WAV";
  s.targetPath = "IN.VOC";
  s.typedOutputPattern = "*.voc";
  s.spelledTarget = "in.VOC";
  s.pathInConversion = "C:\\SND\\IN.WAV";
  s.error = {53, "File not found", "Please enter a file that exists.", false, "IN.WAV",
             "no such file"};
  s.data.fill(0x20);
  // A target in the middle of its conversion: the copy made, kept open by
  // the working file, not yet under its name.
  dir.write("IN.WAV", testing::wavFile(11025, 64));
  const std::string targetPath = "IN.VOC";
  SourceVetting vetting;
  const FormatAccess access{program.workingFile, program.console, s.job, targetPath};
  vetting.begin(access);  // which it keeps for the look
  ASSERT_FALSE(s.target.copy(program.console, program.workingFile, vetting, "IN.WAV", targetPath));
  machine.speaker.queue(1000, 600);

  // The sentinel: the values stand before the reset, the letter parsed.
  ASSERT_EQ(s.job.targetFormat, &vocFormat);
  ASSERT_EQ(s.error.errorCode, 53);
  ASSERT_TRUE(program.workingFile.isOpen());
  ASSERT_FALSE(s.target.none());

  resetRun(program);

  // Each value set above, one by one: none is left behind.
  EXPECT_EQ(s.job.inputPattern, "");
  EXPECT_EQ(s.job.outputPattern, "");
  EXPECT_EQ(s.job.targetLetter, "");
  EXPECT_EQ(s.job.targetFormat, nullptr);
  EXPECT_EQ(s.job.speed, 0);
  EXPECT_EQ(s.job.size, 0);
  EXPECT_EQ(s.header.sourceFormat, nullptr);
  EXPECT_EQ(s.header.sizeLow + s.header.sizeMiddle + s.header.sizeHigh + s.header.rateLow +
                s.header.rateHigh + s.header.sizeTop,
            0);
  EXPECT_EQ(s.directoryPrefix, "");
  EXPECT_EQ(s.foundName, "");
  EXPECT_EQ(s.sourcePath, "");
  EXPECT_EQ(s.targetPath, "");
  EXPECT_EQ(s.typedOutputPattern, "");
  EXPECT_EQ(s.spelledTarget, "");
  EXPECT_EQ(s.pathInConversion, "");
  EXPECT_TRUE(s.target.none());
  EXPECT_FALSE(dir.exists(targetPath));  // the unfinished copy went with it
  EXPECT_EQ(s.error.errorCode, 0);
  EXPECT_EQ(s.error.errorTypeText, "");
  EXPECT_EQ(s.error.solutionText, "");
  EXPECT_TRUE(s.error.recoverable);
  EXPECT_FALSE(s.error.fileName.has_value());
  EXPECT_EQ(s.error.cause, "");
  EXPECT_EQ(std::count(s.data.begin(), s.data.end(), 0x20), 0);
  EXPECT_FALSE(program.workingFile.isOpen());
  EXPECT_TRUE(machine.speaker.idle());
  ::close(settings.inputFd);
  ::close(screen);
}

}  // namespace
}  // namespace pelatone
