#include "run/command_line_refusal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "dos/process/host_calls.h"
#include "support/temp_dir.h"

namespace pelatone {
namespace {

TEST(ExpansionCause, ShowsTheLineAsTypedWithTheShellsQuoting) {
  const std::set<std::string> existing = {"a.wav", "b.wav", "it's.wav", "my.wav", "x\\y.wav", "v"};
  const auto exists = [&](const std::string& word) { return existing.count(word) > 0; };
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> cause;
  } cases[] = {
      // What a user can have typed passes.
      {{"a.wav", "out.voc", "v"}, std::nullopt},
      {{"a.wav", "out.voc", "x"}, std::nullopt},  // the format question comes
      {{"a.wav", "out.voc", "wave"}, std::nullopt},
      // A third word in the shape of a name names no file, but the shell
      // passed it on: a pattern that matched nothing, or a name it expanded.
      {{"a.wav", "b.wav", "*.voc", "v"},
       "3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' '*.VOC' V"},
      {{"a.wav", "b.wav", "out.voc", "v"},
       "3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' OUT.VOC V"},
      {{"a.wav", "b.wav", "out.voc"},
       "3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' OUT.VOC"},
      {{"a.wav", "out.voc", "?"}, "3 names where 2 are expected: the shell expanded a wildcard; "
                                  "quote it: pelatone A.WAV OUT.VOC '?'"},
      {{"a.wav", "out.voc", "sub/x"}, "3 names where 2 are expected: the shell expanded a "
                                      "wildcard; quote it: pelatone A.WAV OUT.VOC SUB/X"},
      {{"a.wav", "out.voc", "sub\\x"}, "3 names where 2 are expected: the shell expanded a "
                                       "wildcard; quote it: pelatone A.WAV OUT.VOC 'SUB\\X'"},
      {{"in.raw", "out.snd", "s", "8000", "20000"}, std::nullopt},
      {{"a.wav", "b.wav"}, std::nullopt},
      // A name the shell gave in the third place; a quote and a backslash in
      // a name, and a single match, shown as they are, quoted.
      {{"it's.wav", "x\\y.wav", "my.wav", "v"},
       "3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone 'IT'\\''S.WAV' 'X\\Y.WAV' MY.WAV V"},
      // A pattern the shell left as it was (nothing matched) is quoted.
      {{"a.wav", "b.wav", "*.voc", "v", "1", "2"},
       "3 names where 2 are expected: the shell expanded a wildcard; quote it: "
       "pelatone '*.WAV' '*.VOC' V 1 2"},
      {{"a.wav", "out.voc", "v", "8000", "20000", "x"},
       "6 words where at most 5 are expected: the shell expanded a wildcard; quote it: "
       "pelatone A.WAV OUT.VOC V 8000 20000 X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expansionCause(c.words, exists), c.cause) << c.words.front() << " " << c.words.size();
  }
}

TEST(BlankNameCause, NamesTheWordWithABlankAndTheLinkBesideTheFile) {
  testing::TempDir dir;
  const testing::ScopedWorkingDirectory cwd(dir.path());
  dir.write("voice memo 1.wav", "x");
  dir.write("VOICEMEM.WAV", "taken");
  std::filesystem::create_directory(dir / "sub");
  dir.write("sub/a b", "x");
  dos::HostCalls host;
  dos::DosFiles files(host);
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> cause;
  } cases[] = {
      {{"voice memo 1.wav", "memo.voc", "v"},
       "'voice memo 1.wav' is one name, but the DOS command line splits names at blanks; a "
       "name without blanks works: ln -s 'voice memo 1.wav' 'VOICEM~1.WAV'"},
      // A new name, and one in a folder, linked beside its file.
      {{"a.wav", "my memo.voc", "v"},
       "'my memo.voc' is one name, but the DOS command line splits names at blanks; a name "
       "without blanks works: ln -s 'my memo.voc' MYMEMO.VOC"},
      {{"sub/a b", "x.voc", "v"},
       "'sub/a b' is one name, but the DOS command line splits names at blanks; a name "
       "without blanks works: ln -s 'a b' sub/AB"},
      // Words without a blank, and a whole command line passed as one word.
      {{"a.wav", "out.voc", "v"}, std::nullopt},
      {{"in.wav out.voc v 8000 20000 extra"}, std::nullopt},
      {{"no such", "x.voc", "v"}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blankNameCause(c.arguments, files), c.cause) << c.arguments.front();
}

}  // namespace
}  // namespace pelatone
