/*
 * Checks the directory prefix as plain text work, then the search against real files in the
 * fixture's directory. The search tests follow the order callers need: clear the transfer area,
 * set it, find the first match, then set it again before each next one. Found name and target path
 * are checked together, because a failed search clears one and keeps the other.
 */
#include "run/input_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/console_fixture.h"

namespace pelatone {
namespace {

using testing::ConsoleFixture;

TEST(DirectoryPrefix, UpToTheLastBackslashOnly) {
  struct Case {
    std::string pattern, prefix;
  } cases[] = {
      {"C:\\SOUNDS\\*.WAV", "C:\\SOUNDS\\"}, {"A:*.WAV", ""}, {"*.WAV", ""},
      {"A\\B\\C\\X?.WAV", "A\\B\\C\\"},       {"SND/*.WAV", "SND/"}, {"/tmp/a/*.WAV", "/tmp/a/"},
  };
  for (const auto& c : cases) EXPECT_EQ(directoryPrefixOf(c.pattern), c.prefix) << c.pattern;
}

TEST(InputSearch, FirstAndNextMatchWithTheirTargetsThenNothing) {
  ConsoleFixture f;
  // B.WAV is written before a.wav, yet A.WAV is expected first and in upper case. C.VOC must not
  // turn up.
  f.dir.write("B.WAV", "x");
  f.dir.write("a.wav", "x");
  f.dir.write("C.VOC", "x");
  RunState state;
  state.job.inputPattern = "*.WAV";
  state.job.outputPattern = "OUT\\*.SND";
  clearTransferArea(state);
  setTransferArea(f.console, state);
  // The pattern object views the string in state.job, so that string must stay unchanged during
  // the search.
  const OutputPattern output(state.job.outputPattern);
  findFirstInput(f.console, state, output);
  EXPECT_EQ(state.foundName, "A.WAV");
  EXPECT_EQ(state.targetPath, "OUT\\A.SND");
  EXPECT_EQ(state.job.inputPattern, "*.WAV");
  setTransferArea(f.console, state);
  findNextInput(f.console, state, output);
  EXPECT_EQ(state.foundName, "B.WAV");
  EXPECT_EQ(state.targetPath, "OUT\\B.SND");
  setTransferArea(f.console, state);
  findNextInput(f.console, state, output);
  EXPECT_EQ(state.foundName, "");
  EXPECT_EQ(state.targetPath, "OUT\\B.SND");  // left as it was
}

TEST(InputSearch, NoMatchLeavesTheTargetUntouched) {
  ConsoleFixture f;
  RunState state;
  state.job.inputPattern = "NONE.WAV";
  // A value of its own tells an untouched target from a cleared one.
  state.targetPath = "before";
  clearTransferArea(state);
  setTransferArea(f.console, state);
  findFirstInput(f.console, state, OutputPattern(state.job.outputPattern));
  EXPECT_EQ(state.foundName, "");
  EXPECT_EQ(state.targetPath, "before");
}

}  // namespace
}  // namespace pelatone
