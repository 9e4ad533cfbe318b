/*
 * Checks the uncut command tail; a helper puts a program name at argv[0], which must not show in
 * the result.
 */
#include "dos/process/program_segment.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

std::string tailOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "pelatone");
  return commandTailFromArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramSegment, JoinsArgumentsWithOneBlankWithoutACut) {
  EXPECT_EQ(tailOf({}), "");
  EXPECT_EQ(tailOf({"bell.wav", "bell.voc", "v"}), "bell.wav bell.voc v");
  EXPECT_EQ(tailOf({"  in.wav out.voc v  "}), "  in.wav out.voc v  ");
  // The empty argument adds nothing between its two blanks, so both stand before c.
  EXPECT_EQ(tailOf({"a\tb", "", "c"}), "a\tb  c");
  const std::string long1(100, 'x');
  const std::string long2(100, 'y');
  // 100 + 1 + 100 gives 201 characters, all kept.
  EXPECT_EQ(tailOf({long1.c_str(), long2.c_str()}), long1 + " " + long2);
  const std::string path(300, 'z');
  EXPECT_EQ(tailOf({path.c_str(), path.c_str(), "v", "8000", "20000"}),
            path + " " + path + " v 8000 20000");
}

}  // namespace
}  // namespace pelatone::dos
