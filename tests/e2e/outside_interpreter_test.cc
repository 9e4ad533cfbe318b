// Runs whose copy is made by a host program that COMSPEC names, with
// programs written by the test that make no copy, an empty one, a whole
// one, half of one, or one that they then write on: the old output keeps
// its bytes unless a finished conversion replaces it, and a file the
// program did not make is reported as a failed copy and never converted.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

struct Interpreter {
  std::string name;
  std::string body;  // shell text; $src and $dst are the copy's two names
  bool makesCopy;
  std::string leftUnderName;  // for one that makes none: what the cause says
  int exitStatus;
};

const Interpreter kInterpreters[] = {
    {"nothing, exit 0", "exit 0", false, "nothing", 0},
    {"nothing, exit 3", "exit 3", false, "nothing", 3},
    {"an empty file", ": > \"$dst\"", false, "an empty file", 0},
    {"a copy", "cat \"$src\" > \"$dst\"", true, "", 0},
    {"half a copy", "head -c $(( $(wc -c < \"$src\") / 2 )) \"$src\" > \"$dst\"", true, "", 0},
    {"a copy, then more", "cat \"$src\" > \"$dst\"; printf 'more' >> \"$dst\"", true, "", 0},
};

enum class Ending { question, converted, refused };

struct Source {
  Ending ending;
  std::string name;
  Bytes bytes;
};

// A WAV of 16 bits a sample, which the program refuses before any copy:
// the program COMSPEC names is never started for it.
Bytes sixteenBitWav() {
  Bytes wav = wavFile(11025, 2000);
  wav[32] = 2;   // block align
  wav[34] = 16;  // bits per sample
  return wav;
}

void writeInterpreter(const TempDir& dir, const Interpreter& interpreter) {
  const std::filesystem::path script = dir / "interp.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "# $1 is /C, $2 the command: copy SOURCE TARGET >nul\n"
                           "set -- $2\n"
                           "src=$2 dst=$3\n"
                        << interpreter.body << "\n";
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
}

TEST(OutsideInterpreter, NothingIsLostAndNoCopyThatWasNotMadeIsConverted) {
  const Source sources[] = {
      {Ending::question, "DATA.RAW", rawFile(2000)},
      {Ending::converted, "GOOD.WAV", wavFile(11025, 2000)},
      {Ending::refused, "LOUD.WAV", sixteenBitWav()},
  };
  int rows = 0;
  for (const Interpreter& interpreter : kInterpreters) {
    for (const Source& source : sources) {
      for (const bool existing : {true, false}) {
        const std::string target = existing ? "OLD.VOC" : "NEW.VOC";
        const std::string row = interpreter.name + ", " + source.name + " onto " + target;
        TempDir dir;
        dir.write(source.name, source.bytes);
        if (existing) dir.write(target, std::string("precious\n"));
        writeInterpreter(dir, interpreter);
        const FolderState before = folderState(dir.path());

        ProgramOptions options;
        options.environment["COMSPEC"] = (dir / "interp.sh").string();
        const ProgramRun run = runPelatone(dir.path(), {source.name, target, "V"}, options);
        const FolderState after = folderState(dir.path());
        ++rows;

        if (source.ending == Ending::refused) {
          EXPECT_EQ(run.status, 1) << row;
          EXPECT_EQ(run.errors, "pelatone: '" + source.name +
                                    "': error 77: Not an 8-bit mono PCM file; 16 bits per "
                                    "sample\n")
              << row;
          EXPECT_EQ(after, before) << row;
          continue;
        }
        if (!interpreter.makesCopy) {
          EXPECT_EQ(run.status, 1) << row;
          EXPECT_EQ(run.errors, "pelatone: '" + target +
                                    "': error 75: Path/File access error; the program COMSPEC "
                                    "names made no copy: " +
                                    interpreter.leftUnderName + " under the name (exit status " +
                                    std::to_string(interpreter.exitStatus) + ")\n")
              << row;
          EXPECT_EQ(after, before) << row;
          continue;
        }
        switch (source.ending) {
          case Ending::question:
            EXPECT_EQ(run.status, 130) << row;
            EXPECT_EQ(run.errors, "pelatone: end of input while a reply was awaited\n") << row;
            EXPECT_EQ(after, before) << row;
            break;
          case Ending::refused:
            break;  // checked above
          case Ending::converted: {
            EXPECT_EQ(run.status, 0) << row << ": " << run.errors;
            EXPECT_EQ(run.errors, "") << row;
            // Only the target changed, and it holds a conversion.
            FolderState expected = before;
            expected.erase(target);
            FolderState others = after;
            others.erase(target);
            EXPECT_EQ(others, expected) << row;
            ASSERT_TRUE(dir.exists(target)) << row;
            const Bytes out = dir.read(target);
            ASSERT_GT(out.size(), 32u) << row;
            EXPECT_EQ(std::string(out.begin(), out.begin() + 19), "Creative Voice File") << row;
            break;
          }
        }
      }
    }
  }
  EXPECT_EQ(rows, 36);
}

// The program writes the name as the command gives it (upper case), beside
// an old output spelt in lower case: whatever it made goes when nothing is
// converted, and the old output is back under its own spelling.
TEST(OutsideInterpreter, ACopyUnderAnotherSpellingOfTheOldOutputGoesWithIt) {
  for (const Interpreter& interpreter : {kInterpreters[2], kInterpreters[3]}) {
    SCOPED_TRACE(interpreter.name);
    TempDir dir;
    dir.write("DATA.RAW", rawFile(2000));
    dir.write("old.voc", std::string("precious\n"));
    writeInterpreter(dir, interpreter);
    const FolderState before = folderState(dir.path());
    ProgramOptions options;
    options.environment["COMSPEC"] = (dir / "interp.sh").string();
    // A copy made ends at the speed question (end of input); an empty one
    // is no copy.
    const ProgramRun run = runPelatone(dir.path(), {"DATA.RAW", "old.voc", "V"}, options);
    EXPECT_EQ(run.status, interpreter.makesCopy ? 130 : 1);
    EXPECT_EQ(run.errors, interpreter.makesCopy
                              ? "pelatone: end of input while a reply was awaited\n"
                              : "pelatone: 'OLD.VOC': error 75: Path/File access error; the "
                                "program COMSPEC names made no copy: an empty file under the "
                                "name (exit status 0)\n");
    EXPECT_EQ(folderState(dir.path()), before) << run.errors;
  }
}

}  // namespace
}  // namespace pelatone::testing
