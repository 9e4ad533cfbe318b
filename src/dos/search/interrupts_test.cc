/*
 * Calls Interrupts as a program would, with registers and a 64 KiB data segment, and checks the
 * registers and the raw bytes that come back. The helpers put a function number in AH and search
 * texts at one fixed offset. The interrupt object remembers the transfer area between calls, so
 * setArea has to come before the steps meant for that area.
 */
#include "dos/search/interrupts.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::ScopedWorkingDirectory;
using pelatone::testing::TempDir;

// Clear of the areas the tests use: the default one takes 80h to AAh, the others start at 200h and
// 300h.
constexpr std::uint16_t kSearchText = 0x100;

class InterruptsTest : public ::testing::Test {
 protected:
  InterruptsTest() : cwd_(dir_.path()) {
    // Two different bytes in the size, 34h and 12h, so that a wrong byte order would show.
    dir_.write("A.WAV", std::string(0x1234, 'a'));
    dir_.write("b.wav", "b");
    dir_.write("C.WAV", "c");
    dir_.write("NOTE.TXT", "n");
    // Blanks make untouched bytes stand out from written zeros. A blank is also not the drive byte
    // 3, so an area not yet filled holds no search.
    data_->fill(' ');
  }

  RegisterRecord call(int function, std::uint16_t dx, std::int16_t flags = 0) {
    RegisterRecord in;
    in.ax = static_cast<std::int16_t>(function << 8);
    in.dx = static_cast<std::int16_t>(dx);
    in.flags = flags;
    return interrupts_.call(0x21, in, *data_);
  }
  void setArea(std::uint16_t offset) { call(0x1A, offset); }
  RegisterRecord findFirst(const std::string& pattern) {
    // The extra byte is the NUL that ends the text; without it the blanks and whatever follows
    // would be read as part of the pattern.
    std::memcpy(data_->data() + kSearchText, pattern.c_str(), pattern.size() + 1);
    return call(0x4E, kSearchText);
  }
  // DX does not matter here: find next works from the area set before.
  RegisterRecord findNext() { return call(0x4F, 0); }
  std::string nameAt(std::uint16_t area) const {
    return reinterpret_cast<const char*>(data_->data() + area + 30);
  }
  static bool carry(const RegisterRecord& r) { return (r.flags & kCarryFlag) != 0; }

  TempDir dir_;
  ScopedWorkingDirectory cwd_;
  HostCalls calls_;
  DosFiles files_{calls_};
  Interrupts interrupts_{files_};
  std::unique_ptr<DataSegment> data_ = std::make_unique<DataSegment>();
};

TEST_F(InterruptsTest, FindFirstFillsTheTransferAreaInTheDosLayout) {
  setArea(0x200);
  const RegisterRecord out = findFirst("*.WAV");
  ASSERT_FALSE(carry(out));
  const std::uint8_t* area = data_->data() + 0x200;
  EXPECT_EQ(area[21], 0x20);
  EXPECT_EQ(area[26] | area[27] << 8 | area[28] << 16 | area[29] << 24, 0x1234);
  // The length is given so that the NUL after the name is compared too; a plain literal would end
  // before it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + 30), 6), std::string("A.WAV\0", 6));
  EXPECT_EQ(area[43], ' ');  // nothing written past the 43 bytes
  // The default area stays untouched once another one is set.
  EXPECT_EQ(data_->at(0x80), ' ');
}

TEST_F(InterruptsTest, FindNextContinuesFromTheStateInTheArea) {
  setArea(0x200);
  ASSERT_FALSE(carry(findFirst("*.WAV")));
  EXPECT_EQ(nameAt(0x200), "A.WAV");
  // The drive, the padded pattern and the mask, which the steps after keep.
  const std::string searchFields(reinterpret_cast<const char*>(data_->data() + 0x200), 13);
  // Twelve bytes: the drive, eight places for the name and three for the extension. The mask, byte
  // 12, is left to the full comparison further down.
  EXPECT_EQ(searchFields.substr(0, 12), "\x03????????WAV");

  // A second search in another area, then back to the first one's area:
  // each goes on where its own area left it.
  setArea(0x300);
  ASSERT_FALSE(carry(findFirst("*.TXT")));
  EXPECT_EQ(nameAt(0x300), "NOTE.TXT");
  setArea(0x200);
  RegisterRecord out = findNext();
  ASSERT_FALSE(carry(out));
  EXPECT_EQ(nameAt(0x200), "B.WAV");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data_->data() + 0x200), 13), searchFields);

  // Work between two steps that does not search: a file created, the area
  // handed over again.
  dir_.write("BB.WAV", "new");
  setArea(0x200);
  // BB.WAV would sort between B.WAV and C.WAV, but the search goes on through the names it found
  // at the start.
  out = findNext();
  ASSERT_FALSE(carry(out));
  EXPECT_EQ(nameAt(0x200), "C.WAV");

  out = findNext();
  EXPECT_TRUE(carry(out));
  EXPECT_EQ(out.ax, 18);
  setArea(0x300);
  EXPECT_TRUE(carry(findNext()));
}

TEST_F(InterruptsTest, FailedSearchesSetCarryAndTheDosError) {
  setArea(0x200);
  struct Case {
    const char* pattern;
    std::int16_t error;
  };
  // None of these failures writes to the area at 200h, which is why the find next after the loop
  // has nothing to go on with.
  const Case cases[] = {{"*.MP3", 18}, {"NODIR\\*.WAV", 3}, {"X:*.WAV", 3}, {"", 2}};
  for (const Case& c : cases) {
    const RegisterRecord out = findFirst(c.pattern);
    EXPECT_TRUE(carry(out)) << c.pattern;
    EXPECT_EQ(out.ax, c.error) << c.pattern;
  }
  // An area never filled by a search has nothing to continue.
  EXPECT_TRUE(carry(findNext()));
  // Carry set on the way in is cleared by a success.
  std::memcpy(data_->data() + kSearchText, "A.WAV", 6);
  // Goes past the findFirst helper, which passes no flags.
  EXPECT_FALSE(carry(call(0x4E, kSearchText, kCarryFlag)));
}

TEST_F(InterruptsTest, UsesTheDefaultAreaUntilOneIsSet) {
  // No setArea comes first: 80h is where DOS places the transfer area when a program starts.
  ASSERT_FALSE(carry(findFirst("c.wav")));
  EXPECT_EQ(nameAt(0x80), "C.WAV");
}

TEST_F(InterruptsTest, LeavesOtherFunctionsAndInterruptsAlone) {
  RegisterRecord in;
  in.ax = 0x4E00;
  in.bx = 7;
  in.cx = -3;
  in.dx = kSearchText;
  in.flags = kCarryFlag;
  std::memcpy(data_->data() + kSearchText, "*.*", 4);
  // The right function on another interrupt, then two other functions on INT 21h. The carry flag
  // is set going in, so clearing it would show as well.
  for (const auto& [number, ax] : {std::pair{0x10, 0x4E00}, std::pair{0x21, 0x2C00},
                                   std::pair{0x21, 0x3D00}}) {
    in.ax = static_cast<std::int16_t>(ax);
    const RegisterRecord out = interrupts_.call(number, in, *data_);
    // The record is ten 16-bit fields without padding, so comparing bytes compares the registers.
    EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0) << number << " " << ax;
  }
  // A search for "*.*" would have put the first letter of a name here.
  EXPECT_EQ(data_->at(0x80 + 30), ' ');
}

}  // namespace
}  // namespace pelatone::dos
