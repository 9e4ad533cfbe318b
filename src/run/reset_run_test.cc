/*
 * Fills the run's state, opens the record file and queues a tone, then checks that resetRun undoes
 * all three. The program runs on a real Machine whose input is /dev/null and whose screen is a
 * file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "convert/sound_formats.h"
#include "run/program.h"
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

  // A field added to RunState needs a value here that differs from its start value, or a reset
  // that misses it would go unnoticed.
  RunState& s = program.state;
  s.job = {"IN.WAV", "*.VOC", "V", 11025, 20000};
  s.header = {&vocFormat, 1, 2, 3, 4, 5, 131};
  s.directoryPrefix = "C:\\SND\\";
  s.foundName = "IN.WAV";
  s.sourcePath = "C:\\SND\\IN.WAV";
  s.targetPath = "IN.VOC";
  s.error = {53, "File not found", "Please enter a file that exists.", false};
  s.data.fill(0x20);
  program.workingFile.open("WORK.DAT");
  machine.speaker.queue(1000, 600);

  resetRun(program);

  EXPECT_EQ(program.state, RunState{});
  EXPECT_FALSE(program.workingFile.isOpen());
  EXPECT_TRUE(machine.speaker.idle());
  ::close(settings.inputFd);
  ::close(screen);
}

}  // namespace
}  // namespace pelatone
