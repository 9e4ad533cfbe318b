// Names with a part longer than DOS holds (more than 8 characters before
// the dot, or more than 3 after it), of every length, on the command line
// and at the prompts. None is ever cut to fit: an output name is refused
// with 64, an input pattern matches no file (53), and the files whose names
// a cut would give, sound files all of them, are neither converted nor
// changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

// Each length without a dot, with a dot and an extension, and as the
// extension itself.
std::vector<std::string> longNames() {
  std::vector<std::string> names;
  for (std::size_t length : {9, 12, 17, 299, 300, 2000}) {
    const std::string part(length, 'C');
    names.push_back(part);
    names.push_back(part + ".VOC");
    names.push_back("OUT." + part);
  }
  return names;
}

// What the name of a run in the trace shows of a long name.
std::string shown(const std::string& name) {
  return name.size() <= 24 ? name
                           : name.substr(0, 12) + "..(" + std::to_string(name.size()) + ")";
}

TEST(LongNames, ARunWithANamePartTooLongTouchesNothing) {
  const Bytes bell = wavFile(11025, 300);
  for (const std::string& name : longNames()) {
    for (const bool asOutput : {true, false}) {
      for (const bool atPrompt : {false, true}) {
        SCOPED_TRACE(shown(name) + (asOutput ? " as output" : " as input") +
                     (atPrompt ? " at the prompt" : " on the command line"));
        TempDir dir;
        dir.write("IN.WAV", bell);
        // The names that cutting the long ones would give.
        for (const char* cut : {"CCCCCCCC.C", "CCCCCCCC.CCC", "OUT.CCC"})
          dir.write(cut, bell);
        const FolderState before = folderState(dir.path());

        const std::string input = asOutput ? "IN.WAV" : name;
        const std::string output = asOutput ? name : "OUT.VOC";
        const ProgramRun run =
            atPrompt ? runPelatone(dir.path(), {}, {.input = input + "\n" + output + "\nv\n"})
                     : runPelatone(dir.path(), {input, output, "v"});

        const int code = asOutput ? 64 : 53;
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("reference:  " + std::to_string(code) + " \r\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.errors.find("error " + std::to_string(code)), std::string::npos)
            << run.errors;
        EXPECT_EQ(folderState(dir.path()), before);
      }
    }
  }
}

// The sentinel of the table: the same folder and runs with the names that
// DOS does hold convert, so a refusal above comes from the long name.
TEST(LongNames, TheCutNamesThemselvesConvert) {
  for (const bool atPrompt : {false, true}) {
    SCOPED_TRACE(atPrompt ? "at the prompt" : "on the command line");
    TempDir dir;
    dir.write("IN.WAV", wavFile(11025, 300));
    dir.write("CCCCCCCC.CCC", wavFile(8000, 300));
    const auto run = [&](const std::string& input, const std::string& output) {
      return atPrompt ? runPelatone(dir.path(), {}, {.input = input + "\n" + output + "\nv\n"})
                      : runPelatone(dir.path(), {input, output, "v"});
    };
    EXPECT_EQ(run("IN.WAV", "CCCCCCCC.VOC").status, 0);
    EXPECT_EQ(run("CCCCCCCC.CCC", "OUT.VOC").status, 0);
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"CCCCCCCC.CCC", "CCCCCCCC.VOC", "IN.WAV", "OUT.VOC"}));
  }
}

}  // namespace
}  // namespace pelatone::testing
