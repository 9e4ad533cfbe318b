#include "dos/files/listing_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/files/dos_names.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::TempDir;

// A kept listing answers as a reading of the directory would: every
// spelling of a name, in byte order, through the table's growth from a few
// names to hundreds, and after the creations it was told of.
TEST(ListingCache, AnswersAsAReadingOfTheDirectoryWould) {
  TempDir dir;
  std::vector<std::string> names;
  const auto make = [&](const std::string& name) {
    dir.write(name, "");
    names.push_back(name);
  };
  for (int i = 0; i < 300; ++i) {
    const std::string number = std::to_string(1000 + i);
    make("N" + number + ".WAV");
    // Every seventh name also under other spellings of it.
    if (i % 7 == 0) {
      make("n" + number + ".wav");
      make("N" + number + ".Wav");
    }
  }
  int readings = 0;
  HostCalls host;
  host.readDirectory = [&](const char* path, std::vector<std::string>& found) {
    ++readings;
    return HostCalls().readDirectory(path, found);
  };
  const std::string directory = dir.path().string();
  const auto stamp = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(directory.c_str(), &info), 0);
    return info;
  };
  ListingCache cache;
  std::size_t spellingsFound = 0;
  const auto answersAsRead = [&](const std::string& wanted) {
    std::vector<std::string> expected;
    for (const std::string& name : names)
      if (equalsIgnoringCase(name, wanted)) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    const auto answer = cache.namesLike(host, directory, stamp(), wanted);
    ASSERT_TRUE(answer.has_value()) << wanted;
    EXPECT_EQ(*answer, expected) << wanted;
    spellingsFound += answer->size();
  };
  for (int i = 0; i < 320; ++i) answersAsRead("n" + std::to_string(1000 + i) + ".WAV");

  // Names this program makes join the listing without a reading.
  for (int i = 0; i < 200; ++i) {
    const std::string name = "M" + std::to_string(1000 + i) + (i % 2 ? ".voc" : ".VOC");
    const struct stat before = stamp();
    make(name);
    cache.noteCreated(directory, name, before, stamp());
    answersAsRead(name);
    answersAsRead("m" + std::to_string(1000 + i) + ".Voc");
  }
  EXPECT_EQ(readings, 1);
  // Sentinel: the spellings were there to be found (300 names, two more for
  // every seventh, then each made name twice).
  EXPECT_EQ(spellingsFound, 300u + 2 * 43 + 2 * 200);
}

}  // namespace
}  // namespace pelatone::dos
