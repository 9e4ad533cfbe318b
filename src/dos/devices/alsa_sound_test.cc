#include "dos/devices/alsa_sound.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dos/devices/alsa_library.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using Clock = std::chrono::steady_clock;

// Standard error goes to a file while the object lives.
class CapturedErrors {
 public:
  explicit CapturedErrors(const std::string& path)
      : path_(path), saved_(::dup(STDERR_FILENO)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedErrors() { restore(); }
  std::string restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
  int saved_;
};

// ALSA tells of a device it does not know on standard error; here it says
// nothing, and the tones are dropped at once.
TEST(AlsaSound, ADeviceThatCannotBeOpenedIsPassedOverInSilence) {
  ASSERT_NE(alsaLibrary(), nullptr) << "libasound.so.2 is missing (scripts/install-packages)";
  testing::TempDir dir;
  CapturedErrors errors((dir.path() / "stderr").string());
  {
    AlsaSound sound("pelatone_no_such_device");
    sound.begin(1000, 10);
    const auto start = Clock::now();
    EXPECT_TRUE(sound.drain(start + std::chrono::seconds(5)));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(250));
    sound.begin(1000, 10);  // dropped: the device failed
    EXPECT_TRUE(sound.drain(Clock::now()));
  }
  EXPECT_FALSE(AlsaSound::anyAtWork());
  EXPECT_EQ(errors.restore(), "");
}

// Every frame reaches the device before the drain comes back, and the
// thread ends with the drain.
TEST(AlsaSound, DrainWritesEveryFrame) {
  ASSERT_NE(alsaLibrary(), nullptr) << "libasound.so.2 is missing (scripts/install-packages)";
  testing::TempDir dir;
  const auto capture = dir.path() / "CHIME.WAV";
  {
    AlsaSound sound("file:'" + capture.string() + "',wav");
    for (int i = 0; i < 62; ++i) sound.begin(1000 + i * 10, 1);
    EXPECT_TRUE(sound.drain(Clock::now() + std::chrono::seconds(5)));
    EXPECT_FALSE(AlsaSound::anyAtWork());
  }
  ASSERT_TRUE(std::filesystem::exists(capture)) << "the file device wrote nothing";
  // 62 steps of 1/582.4 s at 48 kHz, behind a header of 44 bytes.
  EXPECT_EQ(std::filesystem::file_size(capture), 44u + 2u * 5110u);
}

}  // namespace
}  // namespace pelatone::dos
