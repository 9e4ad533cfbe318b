// A typed name is read one way everywhere: blanks around it dropped, a
// blank inside refused, device names unavailable, "." and ".." resolved
// within the name. Each name either converts the file it names or is
// reported with nothing created. Names with bytes above 7Fh, UTF-8 or not,
// are created, found by the search and opened, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_state.h"
#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

std::string reportFor(int code) {
  switch (code) {
    case 53: return reportBlock("File not found", "Please enter a file that exists.", 53);
    case 64:
      return reportBlock("Bad file name", "Check that the file name has the correct specs.", 64);
    case 76: return reportBlock("Path not found", "Make sure that the path is correct.", 76);
    default: return reportBlock("Internal", "None. Error in program code.", code);
  }
}

TEST(TypedNames, EachNameConvertsTheFileItNamesOrChangesNothing) {
  struct Case {
    std::string input;
    std::string output;
    int code;             // 0: converted
    std::string created;  // the converted file, for code 0
  };
  const Case cases[] = {
      // Blanks around a name, typed at a prompt, are no part of it.
      {"  bell.wav  ", "  out.voc  ", 0, "out.voc"},
      {"bell.wav", "  *.voc", 0, "bell.voc"},
      {" .\\bell.wav", "sub\\..\\out.voc ", 0, "out.voc"},
      // A blank inside: a bad output name, an input that matches nothing.
      {"bell.wav", "out x.voc", 64, ""},
      {"bell.wav", "sub\\ out.voc", 64, ""},
      {"be ll.wav", "out.voc", 53, ""},
      {"bell .wav", "out.voc", 53, ""},
      {"sub \\*.wav", "out.voc", 53, ""},
      // Devices, with or without a colon or an extension.
      {"bell.wav", "LPT1:", 68, ""},
      {"bell.wav", "lpt1", 68, ""},
      {"bell.wav", "con", 68, ""},
      {"bell.wav", "CON:", 68, ""},
      {"bell.wav", "nul.voc", 68, ""},
      {"bell.wav", "Aux.Wav", 68, ""},
      {"bell.wav", "PRN", 68, ""},
      {"bell.wav", "com1:", 68, ""},
      {"bell.wav", "sub\\COM2.VOC", 68, ""},
      {"nul", "out.voc", 53, ""},
      {"con.wav", "out.voc", 53, ""},
      // "." and ".." are resolved within the name, past a missing directory.
      {"bell.wav", "NOSUCH\\..\\UP.VOC", 0, "UP.VOC"},
      {"NOSUCH\\..\\bell.wav", "up.voc", 0, "up.voc"},
      {"NOSUCH\\..\\*.wav", "NOSUCH\\..\\sub\\*.voc", 0, "sub/bell.voc"},
      {"bell.wav", "NOSUCH\\.\\UP.VOC", 76, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\", output \"" + c.output + "\"");
    TempDir dir;
    const Bytes bell = wavFile(11025, 300);
    dir.write("bell.wav", bell);
    fs::create_directory(dir / "sub");
    FolderState expected = folderState(dir.path());

    // Typed at the prompts, so that blanks reach the program.
    const auto run = runPelatone(dir.path(), {}, {.input = c.input + "\n" + c.output + "\nv\n"});
    // Only a search that finds nothing stops before the copy is tried.
    EXPECT_EQ(run.output.find("Copying ") == std::string::npos, c.code == 53) << run.output;
    if (c.code == 0) {
      EXPECT_EQ(run.status, 0) << run.output;
      ASSERT_TRUE(dir.exists(c.created)) << run.output;
      expectNothingLost(dir, "bell.wav", bell, c.created, 'v');
      expected[c.created] = fileHash(dir / c.created);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.output.ends_with(reportFor(c.code))) << run.output;
    }
    EXPECT_EQ(folderState(dir.path()), expected);
  }
}

TEST(TypedNames, TheCopyingLineShowsTheNamesAsTyped) {
  TempDir dir;
  dir.write("bell.wav", wavFile(11025, 300));
  const auto run = runPelatone(dir.path(), {}, {.input = "  bell.wav\n  out.voc  \nv\n"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Copying BELL.WAV to   out.voc  ...\r\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"bell.wav", "out.voc"}));
}

TEST(TypedNames, NamesWithBytesAbove7FhAreCreatedFoundAndOpened) {
  // "résumé" in UTF-8, and in Latin-1, which is no UTF-8.
  for (const std::string name : {"r\xc3\xa9sum\xc3\xa9", "r\xe9sum\xe9"}) {
    SCOPED_TRACE(name);
    const std::string dosName = tailUpperCase(name) + ".VOC";  // only a to z change
    const std::string typedName = name + ".voc";  // the name the new file takes
    TempDir dir;
    const Bytes bell = wavFile(11025, 300);
    dir.write("bell.wav", bell);

    const auto created = runPelatone(dir.path(), {"bell.wav", name + ".voc", "v"});
    EXPECT_EQ(created.status, 0) << created.output;
    ASSERT_EQ(dir.names(), (std::vector<std::string>{"bell.wav", typedName}));
    expectNothingLost(dir, "bell.wav", bell, typedName, 'v');

    const auto opened = runPelatone(dir.path(), {name + ".voc", "x.wav", "w"});
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_NE(opened.output.find("Converting Creative Labs VOC to MicroSoft WAV..."),
              std::string::npos)
        << opened.output;
    const Bytes wav = dir.read("x.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");

    // The search shows the name, and a reply typed in lower case finds it.
    const auto searched = runPelatone(dir.path(), {"*.VOC", "*.SND", "s"}, {.input = "x\n"});
    EXPECT_EQ(searched.status, 0) << searched.output;
    EXPECT_NE(searched.output.find("Copying " + dosName + " to " + tailUpperCase(name) + ".SND..."),
              std::string::npos)
        << searched.output;
    const auto typed = runPelatone(dir.path(), {}, {.input = name + ".voc\ny.wav\nw\n"});
    EXPECT_EQ(typed.status, 0) << typed.output;
    EXPECT_TRUE(dir.exists(name + ".SND"));  // the * by the found file's own spelling
    EXPECT_TRUE(dir.exists("y.wav"));
    expectNothingLost(dir, typedName, dir.read(typedName), "y.wav", 'w');
  }
}

}  // namespace
}  // namespace pelatone::testing
