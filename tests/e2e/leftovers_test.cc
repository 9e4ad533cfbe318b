// Hidden files that killed runs left beside an output: a run that replaces
// the output removes those of processes that are gone, and only those, and
// says nothing about it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

// The id of a process that has just ended.
pid_t goneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(Leftovers, ALeftoverOfARunThatIsGoneIsRemovedAndNothingElse) {
  const std::string gone = std::to_string(goneProcess());
  ASSERT_NE(::kill(std::stoi(gone), 0), 0) << "the process is not gone";
  const std::string live = std::to_string(::getpid());
  TempDir dir;
  dir.write("IN.WAV", wavFile(11025, 3000));
  dir.write("OLD.VOC", std::string("old\n"));
  const std::string removed = ".pelatone-" + gone + "-1-OLD.VOC";
  dir.write(removed, std::string(4096, 'x'));
  // The live process's, and names not exactly of the form for OLD.VOC.
  for (const std::string& kept :
       {".pelatone-" + live + "-1-OLD.VOC", ".pelatone-" + gone + "-1-OLD.VOCX",
        ".pelatone-" + gone + "-x-OLD.VOC", ".pelatone-" + gone + "-1-OTHER.VOC",
        ".pelatone-" + gone + "-OLD.VOC", std::string(".pelatone--1-OLD.VOC"),
        "pelatone-" + gone + "-1-OLD.VOC",
        ".pelatone-" + gone + "-1-old.voc"})
    dir.write(kept, std::string("kept\n"));
  FolderState expected = folderState(dir.path());
  expected.erase(removed);
  expected.erase("OLD.VOC");

  const ProgramRun run = runPelatone(dir.path(), {"IN.WAV", "OLD.VOC", "V"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.errors, "");
  FolderState after = folderState(dir.path());
  ASSERT_EQ(after.count("OLD.VOC"), 1u);
  const Bytes converted = dir.read("OLD.VOC");
  EXPECT_EQ(std::string(converted.begin(), converted.begin() + 19), "Creative Voice File");
  after.erase("OLD.VOC");
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace pelatone::testing
