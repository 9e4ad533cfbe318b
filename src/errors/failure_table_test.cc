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

TEST(FailureTable, EveryConditionInEveryStepHasExactlyOneRow) {
  const std::vector<DosError> conditions = everyCondition();
  const std::vector<DosStep> steps = everyStep();
  // A row for a condition or step the walk does not reach would show that
  // the enumerations grew past it.
  for (const FailureRow& row : failureRows()) {
    EXPECT_LE(static_cast<int>(row.condition), static_cast<int>(DosError::other));
    if (row.step) {
      EXPECT_LE(static_cast<int>(*row.step), static_cast<int>(DosStep::startingProgram));
    }
  }
  std::set<const FailureRow*> deciding;
  for (const DosError condition : conditions) {
    const FailureRow* forEveryStep = nullptr;
    int rowsForEveryStep = 0;
    for (const FailureRow& row : failureRows()) {
      if (row.condition == condition && !row.step) {
        forEveryStep = &row;
        ++rowsForEveryStep;
      }
    }
    EXPECT_EQ(rowsForEveryStep, 1) << "condition " << static_cast<int>(condition);
    for (const DosStep step : steps) {
      const FailureRow* row = forEveryStep;
      int rowsOfItsOwn = 0;
      for (const FailureRow& own : failureRows()) {
        if (own.condition == condition && own.step == step) {
          row = &own;
          ++rowsOfItsOwn;
        }
      }
      EXPECT_LE(rowsOfItsOwn, 1) << static_cast<int>(condition) << " in " << static_cast<int>(step);
      if (row == nullptr) continue;
      EXPECT_EQ(failureCodeFor({condition, step}), row->code);
      deciding.insert(row);
    }
  }
  // And every row decides some condition in some step: none is dead.
  EXPECT_EQ(deciding.size(), failureRows().size());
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
