#include "run/command_line.h"

#include <gtest/gtest.h>


namespace pelatone {
namespace {

// Leading, trailing and repeated separators are tried, and seven words all come back, since the
// splitter sets no limit of five.
TEST(SplitWords, SeparatorsMakeNoEmptyWords) {
  struct Case {
    std::string tail;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"    ", {}},
      {"A B", {"A", "B"}},
      {"A\t\tB   C ", {"A", "B", "C"}},
      {"\tA", {"A"}},
      {"1 2 3 4 5 6 7", {"1", "2", "3", "4", "5", "6", "7"}},
      {"? ", {"?"}},
      {"/? X", {"/?", "X"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitWords(c.tail), c.words) << c.tail;
}

TEST(ReadCommandLine, TypedWordsBesideTheWordsOfTheTailAsDosDeliversIt) {
  struct Case {
    std::string held;
    std::string tail;
    std::vector<std::string> words, typedWords;
  } cases[] = {
      {"  in.wav Out.voc v ", "IN.WAV OUT.VOC V ", {"IN.WAV", "OUT.VOC", "V"},
       {"in.wav", "Out.voc", "v"}},
      {"\t-v", "\t-V", {"-V"}, {"-v"}},
      // The tail DOS delivers ends at a carriage return; the typed words go on.
      {"a.wav b\rc.voc v", "A.WAV B", {"A.WAV", "B"}, {"a.wav", "b\rc.voc", "v"}},
      {"", "", {}, {}},
      // Tabs are kept, a NUL ends the tail, and only a to z change.
      {"\tbell.wav", "\tBELL.WAV", {"BELL.WAV"}, {"bell.wav"}},
      {std::string("x.voc\0y", 7), "X.VOC", {"X.VOC"}, {std::string("x.voc\0y", 7)}},
      {"\xe4x.snd", "\xe4X.SND", {"\xe4X.SND"}, {"\xe4x.snd"}},
      {"   ", "", {}, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = readCommandLine(c.held);
    EXPECT_EQ(line.tail, c.tail) << c.held;
    EXPECT_EQ(line.words, c.words) << c.held;
    EXPECT_EQ(line.typedWords, c.typedWords) << c.held;
  }
}

}  // namespace
}  // namespace pelatone
