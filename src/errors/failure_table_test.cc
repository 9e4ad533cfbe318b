// The failure table walked: every DOS condition in every step is decided by
// exactly one row, and what a failure becomes is a code the reports name.
#include "errors/dos_failure_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "errors/advice_table.h"

namespace pelatone {
namespace {

using dos::DosError;
using dos::DosStep;

// The conditions run from none to other, the steps from naming to starting
// a program.
std::vector<DosError> everyCondition() {
  std::vector<DosError> all;
  for (int c = 0; c <= static_cast<int>(DosError::other); ++c)
    all.push_back(static_cast<DosError>(c));
  return all;
}

std::vector<DosStep> everyStep() {
  std::vector<DosStep> all;
  for (int s = 0; s <= static_cast<int>(DosStep::startingProgram); ++s)
    all.push_back(static_cast<DosStep>(s));
  return all;
}

TEST(FailureTable, EveryConditionHasOneRowForEveryStepAndNoRowIsDead) {
  // A row for a condition or step the walk does not reach would show that
  // the enumerations grew past it.
  for (const FailureRow& row : failureRows()) {
    EXPECT_LE(static_cast<int>(row.condition), static_cast<int>(DosError::other));
    if (row.step) {
      EXPECT_LE(static_cast<int>(*row.step), static_cast<int>(DosStep::startingProgram));
    }
  }
  for (const DosError condition : everyCondition()) {
    int rowsForEveryStep = 0;
    for (const FailureRow& row : failureRows())
      if (row.condition == condition && !row.step) ++rowsForEveryStep;
    EXPECT_EQ(rowsForEveryStep, 1) << "condition " << static_cast<int>(condition);
    for (const DosStep step : everyStep()) {
      int rowsOfItsOwn = 0;
      for (const FailureRow& row : failureRows())
        if (row.condition == condition && row.step == step) ++rowsOfItsOwn;
      EXPECT_LE(rowsOfItsOwn, 1) << static_cast<int>(condition) << " in " << static_cast<int>(step);
    }
  }
  // A row of a step decides its condition in that step; a row for every
  // step decides it in at least one step that has no row of its own.
  for (const FailureRow& row : failureRows()) {
    const auto name = testing::Message() << "row for " << static_cast<int>(row.condition);
    if (row.step) {
      EXPECT_EQ(failureCodeFor({row.condition, *row.step}), row.code) << name;
      continue;
    }
    int stepsItDecides = 0;
    for (const DosStep step : everyStep()) {
      bool stepHasItsOwn = false;
      for (const FailureRow& own : failureRows())
        stepHasItsOwn = stepHasItsOwn || (own.condition == row.condition && own.step == step);
      if (!stepHasItsOwn && failureCodeFor({row.condition, step}) == row.code) ++stepsItDecides;
    }
    EXPECT_GE(stepsItDecides, 1) << name;
  }
}

TEST(FailureTable, PinnedConditionsGiveTheirCodes) {
  struct Case {
    DosError condition;
    DosStep step;
    int code;
  } cases[] = {
      {DosError::none, DosStep::transferring, 0},
      {DosError::insufficientMemory, DosStep::startingProgram, 7},
      {DosError::insufficientMemory, DosStep::opening, 75},
      {DosError::noName, DosStep::naming, 52},
      {DosError::noName, DosStep::copying, 52},
      {DosError::diskFull, DosStep::transferring, 61},
      {DosError::diskFull, DosStep::copying, 61},
      {DosError::directoryFull, DosStep::copying, 61},
      {DosError::diskFull, DosStep::creating, 61},
      {DosError::tooManyOpenFiles, DosStep::opening, 4},
      {DosError::badName, DosStep::naming, 64},
      {DosError::badCommandLine, DosStep::startingProgram, 64},
      {DosError::fileNotFound, DosStep::opening, 75},
      {DosError::fileNotFound, DosStep::searching, 75},
      {DosError::pathNotFound, DosStep::opening, 76},
      {DosError::pathNotFound, DosStep::searching, 75},
      {DosError::accessDenied, DosStep::copying, 70},
      {DosError::accessDenied, DosStep::opening, 75},
      {DosError::directoryFull, DosStep::creating, 67},
      {DosError::other, DosStep::startingProgram, 5},
      {DosError::writeProtected, DosStep::searching, 70},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureCodeFor({c.condition, c.step}), c.code)
        << static_cast<int>(c.condition) << " in " << static_cast<int>(c.step);
  }
}

TEST(FailureTable, NoFailureHasNoCodeAndEveryFailureACodeTheReportsName) {
  for (const DosError condition : everyCondition()) {
    for (const DosStep step : everyStep()) {
      const int code = failureCodeFor({condition, step});
      const auto pair = testing::Message() << static_cast<int>(condition) << " in "
                                           << static_cast<int>(step) << " gives " << code;
      if (condition == DosError::none) {
        EXPECT_EQ(code, 0) << pair;
        continue;
      }
      EXPECT_TRUE(code >= 1 && code <= 255) << pair;
      EXPECT_TRUE(adviceFor(code).has_value()) << pair;
      EXPECT_NE(meaningOf(code), "Unprintable error") << pair;
      EXPECT_FALSE(errorWordsOf(code).empty()) << pair;
    }
  }
}

TEST(FailureTable, ACriticalDiskErrorHasOneCodeWhateverTheStep) {
  int critical = 0;
  for (const DosError condition : everyCondition()) {
    if (!dos::isCritical(condition)) continue;
    ++critical;
    std::set<int> codes;
    for (const DosStep step : everyStep()) codes.insert(failureCodeFor({condition, step}));
    EXPECT_EQ(codes.size(), 1u) << static_cast<int>(condition);
  }
  EXPECT_EQ(critical, 6);
}

}  // namespace
}  // namespace pelatone
