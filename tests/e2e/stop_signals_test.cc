// The built program stopped by real signals while it copies a 1 GiB file,
// by a reader of its screen that went away, and by a file-size limit: it
// ends with 128 plus the signal (SIGINT showing *Break*), or reports the
// limit as a full disk, and leaves no target and the input as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kOneGiB = std::uintmax_t{1} << 30;

// A WAV header over 1 GiB of samples that take no room on the disk.
void makeLargeWav(const TempDir& dir, const std::string& name) {
  dir.write(name, wavFile(11025, 1000));
  fs::resize_file(dir / name, kOneGiB);
}

TEST(StopSignals, ASignalDuringALargeCopyEndsTheRunWithoutATarget) {
  TempDir dir;
  makeLargeWav(dir, "BIG.WAV");
  const std::string before = fileHash(dir / "BIG.WAV");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    StartedProgram program(dir.path(), {"BIG.WAV", "OUT.VOC", "V"});
    ASSERT_TRUE(program.waitForCopyIn(dir.path())) << "the copy never began";
    program.send(signal);
    const ProgramRun ended = program.end();

    EXPECT_TRUE(ended.exited) << "killed by the signal instead of ending";
    EXPECT_EQ(ended.status, 128 + signal);
    EXPECT_NE(ended.output.find("Copying BIG.WAV to OUT.VOC...\r\n"), std::string::npos)
        << ended.output;
    // Stopped in the copy: the conversion that follows it never began.
    EXPECT_EQ(ended.output.find("Checking format"), std::string::npos) << ended.output;
    EXPECT_EQ(ended.output.ends_with("*Break*\r\n"), signal == SIGINT) << ended.output;
    EXPECT_EQ(ended.output.find("An error has ocurred"), std::string::npos) << ended.output;
    EXPECT_EQ(ended.errors, "pelatone: interrupted\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"BIG.WAV"});
  }
  EXPECT_EQ(fs::file_size(dir / "BIG.WAV"), kOneGiB);
  EXPECT_EQ(fileHash(dir / "BIG.WAV"), before);
}

TEST(StopSignals, AScreenReaderThatWentAwayEndsTheRunWith141AndNoTarget) {
  TempDir dir;
  const Bytes input = wavFile(11025, 300000);
  dir.write("IN.WAV", input);
  StartedProgram program(dir.path(), {"IN.WAV", "OUT.VOC", "V"}, {.outputReaderGone = true});
  const ProgramRun ended = program.end();
  EXPECT_TRUE(ended.exited) << "killed by SIGPIPE instead of ending";
  EXPECT_EQ(ended.status, 141);
  EXPECT_EQ(ended.errors, "pelatone: interrupted\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.WAV"});
  EXPECT_EQ(dir.read("IN.WAV"), input);
}

TEST(StopSignals, AFileSizeLimitIsAFullDiskAndLeavesNoTarget) {
  const std::string diskFull = reportBlock("Disk is full", "Free up disk space.", 61);
  struct Case {
    const char* what;
    std::string input;
    Bytes bytes;
    std::vector<std::string> words;
    rlim_t limit;
  } cases[] = {
      {"beyond the limit in the copy", "IN.WAV", wavFile(11025, 4 << 20),
       {"IN.WAV", "OUT.VOC", "V"}, 1 << 20},
      // The copy fits; the SND header makes the file longer than the limit.
      {"beyond the limit in the header", "IN.RAW", rawFile(100),
       {"IN.RAW", "OUT.SND", "S", "8000", "300"}, 120},
      {"beyond the limit in the header in place", "IN.RAW", rawFile(100),
       {"IN.RAW", "IN.RAW", "S", "8000", "300"}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write(c.input, c.bytes);
    StartedProgram program(dir.path(), c.words,
                           {.input = "Door bell\n", .fileSizeLimit = c.limit});  // for SND
    const ProgramRun ended = program.end();
    EXPECT_TRUE(ended.exited) << "killed by SIGXFSZ";
    EXPECT_EQ(ended.status, 1);
    EXPECT_TRUE(ended.output.ends_with(diskFull)) << ended.output;
    EXPECT_EQ(ended.errors,
              "pelatone: '" + c.words[1] + "': error 61: Disk is full; file too large\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{c.input});
    EXPECT_EQ(dir.read(c.input), c.bytes);
  }
}

}  // namespace
}  // namespace pelatone::testing
