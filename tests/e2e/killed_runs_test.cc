// Runs that end in a way no program can answer: SIGKILL at any moment, and
// two runs onto one output at once. The output name holds, after every one,
// what it held before (or nothing, for a new name) or a finished
// conversion; at most a hidden copy that says whose it is stays beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargeBytes = std::uintmax_t{256} << 20;

// An input: small (converted in a moment) or 256 MiB of samples that take no
// room on the disk until they are copied.
void writeInput(const TempDir& dir, bool large) {
  dir.write("IN.WAV", wavFile(11025, 3000));
  if (large) fs::resize_file(dir / "IN.WAV", kLargeBytes);
}

// The hash of the output a whole run makes of the input.
std::string finishedConversion(bool large) {
  TempDir dir;
  writeInput(dir, large);
  const ProgramRun run = runPelatone(dir.path(), {"IN.WAV", "OUT.VOC", "V"});
  EXPECT_EQ(run.status, 0) << run.output;
  return fileHash(dir / "OUT.VOC");
}

TEST(KilledRuns, ASigkillAtAnyMomentLeavesTheOldOutputOrTheFinishedOne) {
  const Bytes oldOutput = vocFile(0xA6, 700);
  int finished = 0;
  int leftovers = 0;
  for (const bool large : {false, true}) {
    const std::string conversion = finishedConversion(large);
    for (const bool replacing : {true, false}) {
      for (int i = 0; i < 40; ++i) {
        // From 0 to 300 ms, closer together at the start, where a small
        // file is copied and converted.
        const auto delay = std::chrono::microseconds(
            static_cast<long>(300000.0 * std::pow(i / 39.0, 2)));
        SCOPED_TRACE((large ? "256 MiB, " : "small, ") +
                     std::string(replacing ? "over an old output, " : "new name, ") +
                     std::to_string(delay.count()) + " us");
        TempDir dir;
        writeInput(dir, large);
        if (replacing) dir.write("OUT.VOC", oldOutput);
        const std::string oldHash = replacing ? fileHash(dir / "OUT.VOC") : "";

        StartedProgram program(dir.path(), {"IN.WAV", "OUT.VOC", "V"});
        std::this_thread::sleep_for(delay);
        program.send(SIGKILL);
        const ProgramRun run = program.end();

        std::vector<std::string> names = dir.names();
        std::erase(names, "IN.WAV");
        const auto output = std::find(names.begin(), names.end(), "OUT.VOC");
        if (output != names.end()) {
          const std::string hash = fileHash(dir / "OUT.VOC");
          if (hash == conversion) {
            ++finished;
          } else {
            EXPECT_EQ(hash, oldHash) << "the output is neither the old one nor finished";
          }
          names.erase(output);
        } else {
          EXPECT_FALSE(replacing) << "the old output is gone";
        }
        ASSERT_LE(names.size(), 1u) << names.front();
        if (!names.empty()) {
          ++leftovers;
          EXPECT_EQ(names.front(), program.hiddenCopyName(1, "OUT.VOC"));
        }
        EXPECT_EQ(fs::file_size(dir / "IN.WAV"), large ? kLargeBytes : 3044u);
        EXPECT_FALSE(run.exited && run.status != 0) << run.output;
      }
    }
  }
  // Sentinels: the kills fell both before and after a conversion finished.
  EXPECT_GT(finished, 0);
  EXPECT_GT(leftovers, 0);
}

TEST(KilledRuns, TwoRunsOntoOneNameLeaveOneFinishedConversion) {
  TempDir dir;
  dir.write("A.WAV", wavFile(11025, 400000));
  dir.write("B.WAV", wavFile(22050, 600000));
  std::vector<std::string> conversions;
  for (const char* input : {"A.WAV", "B.WAV"}) {
    const ProgramRun run = runPelatone(dir.path(), {input, "OUT.VOC", "V"});
    ASSERT_EQ(run.status, 0) << run.output;
    conversions.push_back(fileHash(dir / "OUT.VOC"));
    fs::remove(dir / "OUT.VOC");
  }
  ASSERT_NE(conversions[0], conversions[1]);
  int lastWasB = 0;
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    StartedProgram first(dir.path(), {"A.WAV", "OUT.VOC", "V"});
    StartedProgram second(dir.path(), {"B.WAV", "OUT.VOC", "V"});
    const ProgramRun a = first.end();
    const ProgramRun b = second.end();
    EXPECT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(b.status, 0) << b.output;
    const std::string hash = fileHash(dir / "OUT.VOC");
    EXPECT_TRUE(hash == conversions[0] || hash == conversions[1]) << "a mixed output";
    if (hash == conversions[1]) ++lastWasB;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.WAV", "B.WAV", "OUT.VOC"}));
  }
  // Either run may finish last; the outputs of both kinds are seen.
  RecordProperty("last was B", lastWasB);
}

}  // namespace
}  // namespace pelatone::testing
