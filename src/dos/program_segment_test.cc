/*
 * Checks the command tail that is cut at 126 characters, with a helper supplying argv[0].
 */
#include "dos/program_segment.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

std::string tailOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "pelatone");
  return commandTailFromArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramSegment, JoinsArgumentsWithOneBlankAndCuts) {
  EXPECT_EQ(tailOf({}), "");
  EXPECT_EQ(tailOf({"bell.wav", "bell.voc", "v"}), "bell.wav bell.voc v");
  EXPECT_EQ(tailOf({"  in.wav out.voc v  "}), "  in.wav out.voc v  ");
  EXPECT_EQ(tailOf({"a\tb", "", "c"}), "a\tb  c");
  const std::string long1(100, 'x');
  const std::string long2(100, 'y');
  // The first argument and the blank take 101 characters, which leaves 25 of the second.
  EXPECT_EQ(tailOf({long1.c_str(), long2.c_str()}), long1 + " " + std::string(25, 'y'));
  // The first argument fills the tail exactly, so the loop ends before another blank is added.
  EXPECT_EQ(tailOf({std::string(126, 'z').c_str(), "more"}), std::string(126, 'z'));
}

}  // namespace
}  // namespace pelatone::dos
