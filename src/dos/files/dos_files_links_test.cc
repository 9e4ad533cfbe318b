// A creation never goes through a symbolic link under the name: neither to
// make the file a dangling link points at, nor to truncate the file a link
// points at. Plain names are created and truncated as before.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos/files/dos_files.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

namespace fs = std::filesystem;
using pelatone::testing::ScopedWorkingDirectory;
using pelatone::testing::TempDir;

TEST(DosFilesLinks, ACreationNeverFollowsALinkUnderTheName) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.path());
  dir.write("other.wav", "keep");
  fs::create_symlink("gone.voc", dir / "DANGLE.VOC");
  fs::create_symlink("other.wav", dir / "LINK.VOC");
  HostCalls host;
  DosFiles files(host);

  for (const char* name : {"dangle.voc", "link.voc"}) {
    const DosResult<int> created = files.create(files.resolve(name));
    EXPECT_EQ(created.error, DosError::fileExists) << name;
    EXPECT_EQ(files.extendedError(), DosError::fileExists) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "gone.voc"));
  EXPECT_EQ(dir.read("other.wav"), testing::bytesOf("keep"));

  // A new name and an existing plain file still work.
  const DosResult<int> fresh = files.create(files.resolve("new.voc"));
  ASSERT_TRUE(fresh.ok());
  files.close(fresh.value);
  const DosResult<int> truncated = files.create(files.resolve("OTHER.WAV"));
  ASSERT_TRUE(truncated.ok());
  files.close(truncated.value);
  EXPECT_TRUE(dir.read("other.wav").empty());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "NEW.VOC")));
}

}  // namespace
}  // namespace pelatone::dos
