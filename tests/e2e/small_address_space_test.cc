// Under a small address-space limit (ulimit -v), too small for the tone
// player's thread, the run goes on without tones: the conversion is made and
// the run ends as usual, with nothing on standard error.
#include <gtest/gtest.h>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

TEST(SmallAddressSpace, TheRunGoesOnWithoutTones) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#else
  for (const rlim_t kib : {8000, 12000}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    TempDir dir;
    const Bytes bell = wavFile(11025, 3000);
    dir.write("IN.WAV", bell);
    const ProgramRun run =
        runPelatone(dir.path(), {"IN.WAV", "OUT.VOC", "v"}, {.addressSpaceKiB = kib});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_TRUE(dir.exists("OUT.VOC")) << run.output;
    expectNothingLost(dir, "IN.WAV", bell, "OUT.VOC", 'v');
  }
#endif
}

}  // namespace
}  // namespace pelatone::testing
