/*
 * Checks which terminal names count as plain.
 */
#include "dos/process/terminal_type.h"

#include <gtest/gtest.h>

namespace pelatone::dos {
namespace {

TEST(TerminalType, UnsetEmptyAndDumbArePlainEveryOtherNameIsNot) {
  EXPECT_TRUE(isPlainTerminal(nullptr));
  EXPECT_TRUE(isPlainTerminal(""));
  EXPECT_TRUE(isPlainTerminal("dumb"));
  // The match is exact: other case, a trailing blank or a longer name beginning with dumb fails
  // it.
  for (const char* name : {"xterm", "xterm-256color", "linux", "vt100", "screen", "DUMB",
                           "dumb ", "dumb-emacs"}) {
    EXPECT_FALSE(isPlainTerminal(name)) << name;
  }
}

}  // namespace
}  // namespace pelatone::dos
