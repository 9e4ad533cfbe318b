// A program started with standard input, output or error closed: no file it
// opens takes the closed handle's number, so the screen's text never lands
// in a sound file and no reply is read from one.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/folder_state.h"
#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

bool holds(const Bytes& file, const std::string& text) {
  return std::search(file.begin(), file.end(), text.begin(), text.end()) != file.end();
}

TEST(StandardHandles, AClosedHandleTakesNoFileInItsPlace) {
  struct Job {
    const char* name;
    std::string inputName;
    Bytes input;
    std::vector<std::string> arguments;
    std::string replies;
    std::string outputName;
    char letter;
    std::string awaited;  // the prompt at which a closed input ends the run
  } jobs[] = {
      {"to SND", "IN.WAV", wavFile(11025, 3000), {"IN.WAV", "OUT.SND", "S"}, "Door bell\n",
       "OUT.SND", 'S', "character description for \r\nthe file? "},
      {"headerless", "IN.RAW", rawFile(3000), {"IN.RAW", "OUT.WAV", "W"}, "8000\n3000\n",
       "OUT.WAV", 'W', "What is the speed of the file in Hertz? "},
  };
  for (const auto& job : jobs) {
    for (const int closed : {0, 1, 2}) {
      const std::string name = std::string(job.name) + ", handle " + std::to_string(closed);
      TempDir dir;
      dir.write(job.inputName, job.input);
      const FolderState before = folderState(dir.path());
      const auto run = runPelatone(dir.path(), job.arguments,
                                   {.input = job.replies, .closedStreams = {closed}});
      const FolderState after = folderState(dir.path());
      EXPECT_EQ(after.at(job.inputName), before.at(job.inputName)) << name;
      for (const auto& [file, state] : after) {
        const Bytes bytes = dir.read(file);
        for (const std::string text : {"Pelatone v2.0", "Copying ", "Checking format",
                                       "Converting ", "Enter ", "What is the", "*Break*"})
          EXPECT_FALSE(holds(bytes, text)) << name << ": \"" << text << "\" is in " << file;
      }
      if (closed == 0) {
        // No reply to read: the run ends at the first question.
        EXPECT_EQ(run.status, 130) << name << run.output;
        EXPECT_TRUE(run.output.ends_with(job.awaited + "*Break*\r\n")) << name << run.output;
        EXPECT_EQ(run.errors, "pelatone: end of input while a reply was awaited\n") << name;
        continue;
      }
      EXPECT_EQ(run.status, 0) << name << run.output << run.errors;
      EXPECT_EQ(run.errors, "") << name;
      if (closed == 2) {
        EXPECT_NE(run.output.find("Converting "), std::string::npos) << name;
      }
      EXPECT_EQ(after.size(), 2u) << name;
      ASSERT_TRUE(dir.exists(job.outputName)) << name;
      const Bytes output = dir.read(job.outputName);
      EXPECT_EQ(output[0], job.letter == 'S' ? 'S' : 'R') << name;
      if (job.letter == 'S') {
        EXPECT_TRUE(holds(output, "Door bell")) << name;
      }
      expectNothingLost(dir, job.inputName, job.input, job.outputName, job.letter);
    }
  }
}

}  // namespace
}  // namespace pelatone::testing
