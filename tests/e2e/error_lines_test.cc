// The line on standard error of a report that ends the run: the file it
// concerns in quotes, the code and its words, and the cause where a Linux
// user would not guess it, in a wildcard run and for a single file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/folder_state.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

TEST(ErrorLines, EachNamesTheFileAndTheCauseAndNothingIsTouched) {
  // Cases that leave out the last field run without a limit on file size, since the optional is
  // then empty.
  struct Case {
    const char* name;
    std::vector<std::string> files;        // WAV data each
    // Folders can carry the name of a sound file. sub/long-folder.wav matches *.wav but is not
    // counted among the long names: five files match, three are listed and "2 more" makes up the
    // rest. STEREO44.WAV takes the obvious short name, so the advice moves on to STEREO~1.WAV.
    std::vector<std::string> directories;  // in the folder before the run
    std::vector<std::string> arguments;
    // Empty where the arguments give everything; otherwise one line for each question, in the
    // order input name, output name, type.
    std::string input;                     // replies, for a name typed at a prompt
    std::string errors;
    // 4096 bytes is less than any input written below, which has 20000 samples, so the copy cannot
    // be finished and error 61 follows.
    std::optional<rlim_t> fileSizeLimit;
  } cases[] = {
      {"53, no long names beside it", {"bell.wav", "stereo44k.voc"}, {},
       {"nothing.wav", "x.voc", "v"}, "",
       "pelatone: 'NOTHING.WAV': error 53: File not found\n"},
      {"53 for a single long name", {"stereo44k.wav", "bell.wav"}, {},
       {"stereo44k.wav", "stereo44k.voc", "v"}, "",
       "pelatone: 'STEREO44K.WAV': error 53: File not found; names longer than 8.3 are not "
       "seen: 'stereo44k.wav'; a short name makes one seen: ln -s stereo44k.wav STEREO44.WAV\n"},
      {"53 for a wildcard over five long names, in a folder",
       {"sub/take-1-of-5.wav", "sub/take-2-of-5.wav", "sub/take-3-of-5.wav",
        "sub/take 4 of 5.wav", "sub/take-5-of-5.wav", "sub/take-1-of-5.voc", "sub/short.snd"},
       {"sub/long-folder.wav"}, {"sub/*.wav", "*.voc", "v"}, "",
       "pelatone: 'SUB/*.WAV': error 53: File not found; names longer than 8.3 are not seen: "
       "'take 4 of 5.wav', 'take-1-of-5.wav', 'take-2-of-5.wav' and 2 more; a short name "
       "makes one seen: ln -s 'take 4 of 5.wav' sub/TAKE4OF5.WAV\n"},
      {"53 where the short name is taken", {"stereo44k.wav", "STEREO44.VOC", "stereo44.wav.x"},
       {"STEREO44.WAV"}, {"*.wav", "*.voc", "v"}, "",
       "pelatone: '*.WAV': error 53: File not found; names longer than 8.3 are not seen: "
       "'stereo44k.wav'; a short name makes one seen: ln -s stereo44k.wav 'STEREO~1.WAV'\n"},
      {"64, longer than 8.3", {"bell.wav"}, {}, {"bell.wav", "voice8k-out.voc", "v"}, "",
       "pelatone: 'VOICE8K-OUT.VOC': error 64: Bad file name; longer than 8.3 (8 characters, "
       "a dot and 3 at most)\n"},
      {"64, a character DOS refuses", {"bell.wav"}, {}, {"bell.wav", "out+1;.voc", "v"}, "",
       "pelatone: 'OUT+1;.VOC': error 64: Bad file name; a character DOS refuses: '+', ';'\n"},
      {"64, a blank inside a name typed at the prompt", {"bell.wav"}, {}, {},
       "bell.wav\nmy out.voc\nv\n",
       "pelatone: 'my out.voc': error 64: Bad file name; a blank inside\n"},
      {"64, the backslash the shell took: *.snd fromsnd\\*.wav w", {"a.snd"}, {},
       {"a.snd", "fromsnd*.wav", "w"}, "",
       "pelatone: 'FROMSND*.WAV': error 64: Bad file name; a wildcard in the name of a file; "
       "the shell may have taken a backslash; quote it: pelatone a.snd 'fromsnd\\*.wav' w\n"},
      {"61 for a single file", {"in.wav"}, {}, {"in.wav", "out.voc", "v"}, "",
       "pelatone: 'OUT.VOC': error 61: Disk is full; file too large\n", 4096},
      {"61 in a wildcard run", {"a.wav", "b.wav"}, {"out"}, {"*.wav", "out\\*.voc", "v"}, "",
       "pelatone: 'OUT\\A.VOC': error 61: Disk is full; file too large\n", 4096},
      {"75 for a single file", {"bell.wav"}, {"out.voc"}, {"bell.wav", "out.voc", "v"}, "",
       "pelatone: 'OUT.VOC': error 75: Path/File access error; 'OUT.VOC' is a folder: name a "
       "file in it, as 'OUT.VOC\\*.VOC'\n"},
      {"75 in a wildcard run", {"a.wav", "b.wav"}, {"A.VOC"}, {"*.wav", "*.voc", "v"}, "",
       "pelatone: 'A.VOC': error 75: Path/File access error; 'A.VOC' is a folder: name a file "
       "in it, as 'A.VOC\\*.VOC'\n"},
      {"an Internal type gives the code's meaning", {"bell.wav"}, {}, {}, "bell.wav\n\nv\n",
       "pelatone: '': error 52: Bad file name or number\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& name : c.files) {
      // Makes sub for the names that lie in it; for a plain name the parent is the folder itself,
      // and nothing happens.
      std::filesystem::create_directories((dir / name).parent_path());
      // Every file gets WAV data whatever its extension, the .voc and .snd ones too.
      dir.write(name, wavFile(11025, 20000));
    }
    for (const std::string& name : c.directories) std::filesystem::create_directories(dir / name);
    const FolderState before = folderState(dir.path());
    // Proves that the folder was set up as listed, since two names falling together would give a
    // smaller count. The extra 1 is sub, which no case lists: 7 files, 1 folder and sub make 9 in
    // the case of five long names. The first file is looked at without a check, so each case needs
    // at least one.
    ASSERT_EQ(before.size(), c.files.size() + c.directories.size() +
                                 (c.files.front().starts_with("sub/") ? 1 : 0))
        << c.name;
    const auto run = runPelatone(dir.path(), c.arguments,
                                 {.input = c.input, .fileSizeLimit = c.fileSizeLimit});
    // Compared whole, so a second line or a stray message on standard error fails as well as a
    // wrong word.
    EXPECT_EQ(run.errors, c.errors) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    // The full report still goes to the program's output; the line on standard error comes in
    // addition to it.
    EXPECT_NE(run.output.find("Errorcode for future reference:"), std::string::npos) << c.name;
    // Covers inputs, folders and leftovers at once: a partial output, a hidden working copy or a
    // short name made by the program itself would all change the state. In the wildcard runs the
    // first match already fails, so b.wav must leave no output either.
    EXPECT_EQ(folderState(dir.path()), before) << c.name;
  }
}

}  // namespace
}  // namespace pelatone::testing
