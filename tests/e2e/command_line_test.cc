// The command line on a Linux shell: words the shell expanded refused before
// anything is touched, the quoted forms converting, the long options, and a
// standard output that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_state.h"
#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

// The first length bytes as text, to compare with a format's opening words. The file must hold at
// least that many bytes, as the range is taken without a check.
std::string header(const Bytes& file, std::size_t length) {
  return std::string(file.begin(), file.begin() + static_cast<long>(length));
}

// Each case gets a fresh folder and must end with status 2, the exact message, an empty screen and
// an unchanged folder. The four together show that the refusal comes before the banner, the
// prompts and the search.
TEST(CommandLine, WordsTheShellExpandedAreRefusedAndNothingIsTouched) {
  struct Case {
    const char* name;
    std::vector<std::string> files;      // in the folder, WAV data each
    std::vector<std::string> arguments;  // as the shell passes them
    // All of standard error. The count of names leaves out a closing format letter, so a.wav b.wav
    // c.wav v makes 3 names; the in.raw line is counted by words instead, 7 where 5 are the most.
    std::string errors;
  } cases[] = {
      {"three files and *.wav v", {"a.wav", "b.wav", "c.wav"}, {"a.wav", "b.wav", "c.wav", "v"},
       "pelatone: 3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' V\n"},
      {"*.wav *.voc v", {"a.wav", "b.wav", "d.voc", "e.voc"},
       {"a.wav", "b.wav", "d.voc", "e.voc", "v"},
       "pelatone: 4 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' '*.VOC' V\n"},
      {"sub/*.wav out.voc v, seven words", {"sub/a.wav", "sub/b.wav", "sub/c.wav", "sub/d.wav", "sub/e.wav"},
       {"sub/a.wav", "sub/b.wav", "sub/c.wav", "sub/d.wav", "sub/e.wav", "out.voc", "v"},
       "pelatone: 6 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone 'SUB/*.WAV' OUT.VOC V\n"},
      {"seven words, none of them a file", {"in.raw"},
       {"in.raw", "out.snd", "s", "8000", "20000", "extra", "more"},
       "pelatone: 7 words where at most 5 are expected: the shell expanded a wildcard; quote "
       "it: pelatone IN.RAW OUT.SND S 8000 20000 EXTRA MORE\n"},
      {"a directory as the third word", {"in.wav", "sub/x.wav"}, {"in.wav", "out.voc", "sub"},
       "pelatone: 3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone IN.WAV OUT.VOC SUB\n"},
      // No VOC in the folder: the shell passes the pattern, or the name,
      // as it stands, and the third word names no file.
      {"*.wav *.voc v, no VOC", {"a.wav", "b.wav"}, {"a.wav", "b.wav", "*.voc", "v"},
       "pelatone: 3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' '*.VOC' V\n"},
      {"*.wav out.voc v, no OUT.VOC", {"a.wav", "b.wav"}, {"A.WAV", "B.WAV", "OUT.VOC", "V"},
       "pelatone: 3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' OUT.VOC V\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& name : c.files) {
      // For a plain name the parent is the temporary folder itself, which already exists, and the
      // call changes nothing. For sub/x.wav it makes the directory that the case with sub as its
      // third word needs.
      std::filesystem::create_directories((dir / name).parent_path());
      dir.write(name, wavFile(11025, 300));
    }
    const FolderState before = folderState(dir.path());
    // Two empty snapshots would compare equal and prove nothing, so the folder must hold something
    // first.
    ASSERT_FALSE(before.empty());
    // Replies stand ready, so a run that went past the refusal would have input to go on with, and
    // would show it in the output or the folder.
    const auto run = runPelatone(dir.path(), c.arguments, {.input = "v\nDoor bell\n"});
    EXPECT_EQ(run.status, 2) << c.name << run.output;
    EXPECT_EQ(run.errors, c.errors) << c.name;
    // Empty because runOnce refuses the words before it clears the screen or writes the banner.
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_EQ(folderState(dir.path()), before) << c.name;
  }
}

// Three runs share one folder and each adds to it, so the list of names at the end accounts for
// all of them: three sources and four targets.
TEST(CommandLine, TheQuotedFormsAndAnUnknownThirdWordStillConvert) {
  TempDir dir;
  const Bytes wav = wavFile(11025, 300);
  // The file V makes the letter V ambiguous on purpose. It has no extension, so *.WAV passes it by
  // and no V.VOC appears in the list below.
  for (const std::string name : {"a.wav", "b.wav", "V"}) dir.write(name, wav);

  // The wildcards as the user meant them.
  auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "V"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  // A format letter is never taken for the file of that name.
  run = runPelatone(dir.path(), {"a.wav", "v.snd", "s"}, {.input = "Door bell\n"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  // A third word that names nothing, in no shape of a name, brings the
  // format question.
  run = runPelatone(dir.path(), {"b.wav", "x.wav", "wave"}, {.input = "w\n"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  // The word wave chooses no format, so the question is asked; the reply w answers it, and x.wav
  // must then begin with RIFF.
  EXPECT_NE(run.output.find("Enter the format to convert TO"), std::string::npos);

  // Each new file is spelled as typed, the * by the found file's own name.
  const std::vector<std::string> names = dir.names();
  // Capitals sort before small letters here. A wrong list stops the test, since the reads below
  // need these files.
  ASSERT_EQ(names, (std::vector<std::string>{"V", "a.VOC", "a.wav", "b.VOC", "b.wav", "v.snd",
                                             "x.wav"}));
  for (const std::string name : {"a.wav", "b.wav", "V"}) EXPECT_EQ(dir.read(name), wav) << name;
  EXPECT_EQ(header(dir.read("a.VOC"), 19), "Creative Voice File");
  EXPECT_EQ(header(dir.read("b.VOC"), 19), "Creative Voice File");
  EXPECT_EQ(header(dir.read("v.snd"), 5), "SOUND");
  EXPECT_EQ(header(dir.read("x.wav"), 4), "RIFF");
}

// The output of /? serves as the measure for the help words, which must begin with it and go on
// longer. Help and version end with status 0, refusals with 2 and an empty screen.
TEST(CommandLine, HelpAndVersionAnswerAndAnUnknownOptionIsRefused) {
  TempDir dir;
  dir.write("bell.wav", wavFile(11025, 300));
  const FolderState before = folderState(dir.path());
  const auto usage = runPelatone(dir.path(), {"/?"});
  // Must hold before the loop: had /? printed nothing, starts_with would accept any output.
  ASSERT_NE(usage.output.find("Usage: PELATONE"), std::string::npos);
  for (const std::string word : {"--help", "-h", "--HELP", "-H"}) {
    const auto run = runPelatone(dir.path(), {word});
    // The usage screen and then the notes for the host (usage_test.cc).
    EXPECT_TRUE(run.output.starts_with(usage.output)) << word;
    EXPECT_GT(run.output.size(), usage.output.size()) << word;
    EXPECT_EQ(run.errors, "") << word;
    EXPECT_EQ(run.status, 0) << word;
  }

  const auto version = runPelatone(dir.path(), {"--version"});
  EXPECT_EQ(version.output, "pelatone 2.0\n");
  EXPECT_EQ(version.errors, "");
  EXPECT_EQ(version.status, 0);

  struct Refusal {
    std::vector<std::string> arguments;
    std::string errors;
  } refusals[] = {
      {{"--bogus"}, "pelatone: unknown option --bogus; pelatone --help shows the usage\n"},
      {{"--bogus", "bell.wav", "out.voc", "v"},
       "pelatone: unknown option --bogus; pelatone --help shows the usage\n"},
      {{"--help", "bell.wav"}, "pelatone: --help stands alone; pelatone --help shows the usage\n"},
  };
  for (const auto& r : refusals) {
    const auto run = runPelatone(dir.path(), r.arguments, {.input = "x\n"});
    EXPECT_EQ(run.status, 2) << r.errors;
    EXPECT_EQ(run.errors, r.errors);
    EXPECT_EQ(run.output, "") << r.errors;
  }
  // One look after all the runs is enough, because a file left by any of them would still be
  // there.
  EXPECT_EQ(folderState(dir.path()), before);
}

// Letter case matters for one pair: -V prints the version, while -v is unknown. A lone dash is no
// option but an input name; the search finds nothing and raises 53, and because v already gave the
// target, the report ends the run with status 1 instead of starting over.
TEST(CommandLine, SingleDashWordsAreOptionsUnlessTheyNameAFile) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
    std::string output;  // the whole of it, or a piece of it after "..."
  } cases[] = {
      {{"-v"}, 2, "pelatone: unknown option -v; pelatone --help shows the usage\n", ""},
      {{"-x", "bell.wav", "out.voc", "v"}, 2,
       "pelatone: unknown option -x; pelatone --help shows the usage\n", ""},
      {{"-help"}, 2, "pelatone: unknown option -help; pelatone --help shows the usage\n", ""},
      {{"-V", "bell.wav"}, 2, "pelatone: -V stands alone; pelatone --help shows the usage\n", ""},
      {{"-V"}, 0, "", "pelatone 2.0\n"},
      {{"-", "out.voc", "v"}, 1, "pelatone: '-': error 53: File not found\n",
       "...Errorcode for future reference:  53"},
  };
  TempDir dir;
  dir.write("bell.wav", wavFile(11025, 300));
  const FolderState before = folderState(dir.path());
  ASSERT_EQ(before.size(), 1u);
  for (const auto& c : cases) {
    const std::string what = c.arguments.front();
    const auto run = runPelatone(dir.path(), c.arguments, {.input = "x\n"});
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.errors, c.errors) << what;
    // The run with the lone dash prints a banner and a whole report, so only the piece behind the
    // three dots is looked for. The other cases, the empty ones included, must match in full.
    if (c.output.starts_with("...")) {
      EXPECT_NE(run.output.find(c.output.substr(3)), std::string::npos) << what << run.output;
    } else {
      EXPECT_EQ(run.output, c.output) << what;
    }
    EXPECT_EQ(folderState(dir.path()), before) << what;
  }

  // A file whose name begins with a dash is a name like any other.
  const Bytes wav = wavFile(11025, 300);
  // Written only after the loop, whose comparisons with the first snapshot would fail on a second
  // file.
  dir.write("-A.WAV", wav);
  // Only the input exists so far; -A.VOC names a file still to be made and must pass as a name
  // too.
  const auto run = runPelatone(dir.path(), {"-A.WAV", "-A.VOC", "v"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(header(dir.read("-A.VOC"), 19), "Creative Voice File");
  expectNothingLost(dir, "-A.WAV", wav, "-A.VOC", 'V');
}

// On Linux /dev/full can be opened, but writing to it fails for want of space. The run itself ends
// normally; finish then finds the write error kept by the video, reports it on standard error and
// turns status 0 into 1.
TEST(CommandLine, AFailedWriteToStandardOutputEndsWithStatusOneAndTheConversionStands) {
  TempDir dir;
  const Bytes input = wavFile(11025, 3000);
  dir.write("IN.WAV", input);
  const auto run = runPelatone(dir.path(), {"IN.WAV", "OUT.VOC", "V"},
                               {.outputFile = "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "pelatone: write error: No space left on device\n");
  // The finished target keeps its name and no working file is left beside it, since the lost
  // screen output does not undo a conversion.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"IN.WAV", "OUT.VOC"}));
  EXPECT_EQ(header(dir.read("OUT.VOC"), 19), "Creative Voice File");
  expectNothingLost(dir, "IN.WAV", input, "OUT.VOC", 'V');
}

}  // namespace
}  // namespace pelatone::testing
