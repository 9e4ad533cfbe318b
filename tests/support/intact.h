// Checks that a run lost nothing: the input as it was, and every byte of
// the output behind the new header equal to the input's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

/// The length of the header each target letter writes.
inline std::size_t headerLengthFor(char letter) {
  switch (letter) {
    case 'W': case 'w': return 44;
    case 'V': case 'v': return 32;
    default: return 128;
  }
}

inline void expectNothingLost(const TempDir& dir, const std::string& inputName,
                              const Bytes& before, const std::string& outputName,
                              char letter) {
  EXPECT_EQ(dir.read(inputName), before) << inputName << " changed";
  const Bytes output = dir.read(outputName);
  const std::size_t header = headerLengthFor(letter);
  if (before.size() <= header) return;
  ASSERT_EQ(output.size(), before.size()) << outputName;
  EXPECT_TRUE(std::equal(output.begin() + static_cast<long>(header), output.end(),
                         before.begin() + static_cast<long>(header)))
      << outputName << " differs from " << inputName << " behind the header";
}

}  // namespace pelatone::testing
