// Targets that are not a new or plain file: a directory, another name of
// the input (hard link, symbolic link, a path through a directory link), a
// dangling link. Each is refused before anything is written, and only the
// input's own name, however it is spelt, converts it in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

// The end of the output that the refusals share, whatever kind of target caused them.
const std::string kRefused =
    reportBlock("Path/File access error", "Please enter a valid path and file.", 75);

// For a link the name decides, not where it leads: a link to the input, to another file or to
// nothing is refused alike, and so is a link given as both input and output.
TEST(CopyTargets, DirectoriesAndOtherNamesOfTheInputAreRefusedAndChangeNothing) {
  struct Case {
    std::string label;
    // Adds the link a case needs. It runs once the common files exist, since a hard link can only
    // be made to a file that is there.
    std::function<void(const TempDir&)> prepare;
    std::string input;
    std::string output;
  };
  // For the cases whose directories are already part of the common folder.
  const auto none = [](const TempDir&) {};
  const Case cases[] = {
      {"the current directory", none, "sub/bell.wav", "."},
      {"a directory holding a file of the input's name", none, "bell.wav", "out"},
      {"a directory named with a separator", none, "bell.wav", "out\\"},
      {"a hard link to the input",
       [](const TempDir& dir) { fs::create_hard_link(dir / "bell.wav", dir / "link.voc"); },
       "bell.wav", "link.voc"},
      {"a symbolic link to the input",
       [](const TempDir& dir) { fs::create_symlink("bell.wav", dir / "link.voc"); },
       "bell.wav", "link.voc"},
      {"a dangling symbolic link",
       [](const TempDir& dir) { fs::create_symlink("gone.voc", dir / "link.voc"); },
       "bell.wav", "link.voc"},
      {"a dangling symbolic link into a directory",
       [](const TempDir& dir) { fs::create_symlink("out/new.voc", dir / "link.voc"); },
       "bell.wav", "link.voc"},
      {"a symbolic link to another file",
       [](const TempDir& dir) { fs::create_symlink("out/bell.wav", dir / "link.voc"); },
       "bell.wav", "link.voc"},
      {"a symbolic link named as input and output",
       [](const TempDir& dir) { fs::create_symlink("bell.wav", dir / "link.wav"); },
       "link.wav", "link.wav"},
      {"the input through a directory link",
       [](const TempDir& dir) { fs::create_directory_symlink(".", dir / "here"); },
       "bell.wav", "here\\bell.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("bell.wav", wavFile(11025, 300));
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "out");
    // The three files named bell.wav differ in rate and length, so one copied over another would
    // change the snapshot.
    dir.write("sub/bell.wav", wavFile(22050, 200));
    dir.write("out/bell.wav", wavFile(8000, 100));
    c.prepare(dir);
    // Taken after prepare, so the link itself belongs to the state that must survive. For a
    // dangling link that matters: opening it for writing could create the missing file it points
    // to.
    const FolderState before = folderState(dir.path());

    const auto run = runPelatone(dir.path(), {c.input, c.output, "v"});
    EXPECT_EQ(run.status, 1);
    // The refusal comes after the copy has been announced, but before it has changed anything on
    // disk.
    EXPECT_TRUE(run.output.ends_with("Copying " + tailUpperCase(c.input) + " to " +
                                     tailUpperCase(c.output) +
                                     "...\r\n" + kRefused))
        << run.output;
    EXPECT_EQ(folderState(dir.path()), before);
  }
}

// NOSUCH does not exist, and Linux cannot walk through a missing directory to its parent. The dots
// therefore have to be resolved in the text of the name: NOSUCH\..\.\bell.wav shortens to
// bell.wav.
TEST(CopyTargets, TheInputsOwnNameConvertsItInPlaceThroughDotsAndMissingDirectories) {
  for (const std::string output : {"BELL.WAV", "SUB\\..\\BELL.WAV", "NOSUCH\\..\\.\\bell.wav"}) {
    SCOPED_TRACE(output);
    TempDir dir;
    const Bytes input = wavFile(11025, 300);
    dir.write("bell.wav", input);
    fs::create_directory(dir / "sub");
    // A file of the same name in sub, which would change if the step back out of SUB were lost.
    dir.write("sub/bell.wav", wavFile(22050, 200));
    FolderState expected = folderState(dir.path());

    const auto run = runPelatone(dir.path(), {"bell.wav", output, "v"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Converting MicroSoft WAV to Creative Labs VOC..."),
              std::string::npos)
        << run.output;
    const Bytes converted = dir.read("bell.wav");
    // Equal sizes come first, because std::equal below reads the input for as long as the
    // converted file lasts.
    ASSERT_EQ(converted.size(), input.size());
    EXPECT_EQ(std::string(converted.begin(), converted.begin() + 19), "Creative Voice File");
    EXPECT_TRUE(std::equal(converted.begin() + 32, converted.end(), input.begin() + 32));
    // Only this entry is replaced, its content having been checked above. A leftover temporary
    // file or a change to sub/bell.wav would still break the comparison.
    expected["bell.wav"] = fileHash(dir / "bell.wav");
    EXPECT_EQ(folderState(dir.path()), expected) << "only the input changed";
  }
}

}  // namespace
}  // namespace pelatone::testing
