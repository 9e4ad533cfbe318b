/*
 * Runs the streaming copy on real temporary files while single entries of the host call table are
 * replaced, so that a test decides whether the kernel copy works, refuses or fails, and counts
 * what the copier asks of the host. A test installs its hooks, builds a FileCopy on the table,
 * opens a fresh pair of descriptors, copies, and where bytes matter reads the target back by its
 * path. A hook that passes a call on uses a copy of the entry taken before the replacement; going
 * through the table would call the hook again.
 */
#include "dos/files/file_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::TempDir;

// The i / 7 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is 33536 +
// 36, which leaves 36. Bytes one copy buffer apart differ as well (byte 1048576 is also 36), so a
// piece that is dropped, doubled or put in another's place shows up in the comparison.
std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// The size is taken from the file system first, and file_size throws for a path that does not
// exist, so a missing target is never mistaken for an empty one.
std::vector<std::uint8_t> contentOf(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Both ends of one copy, opened on real files.
class FileCopyTest : public ::testing::Test {
 protected:
  // Starts a round with both positions at 0 and an empty target, which matters because the copy
  // works from the descriptors' own positions. The target is write-only, so its content has to be
  // read back by path.
  void openPair(const std::vector<std::uint8_t>& content) {
    closePair();
    dir_.write("source", content);
    source_ = ::open((dir_ / "source").c_str(), O_RDONLY | O_CLOEXEC);
    target_ = ::open((dir_ / "target").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(source_, 0);
    ASSERT_GE(target_, 0);
  }
  void closePair() {
    if (source_ >= 0) ::close(source_);
    if (target_ >= 0) ::close(target_);
    // The -1 lets openPair and the destructor call this again without closing a descriptor number
    // twice.
    source_ = target_ = -1;
  }
  // The body runs before the members are destroyed, so both files are closed while dir_ still
  // exists.
  ~FileCopyTest() override { closePair(); }

  // The kernel copy refuses with `hostErrno` at every call.
  void refuseKernelCopy(int hostErrno) {
    // The count is the fixture's, so a test that makes several copies sets it back to 0 before
    // each one.
    host_.copyFileRange = [this, hostErrno](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
      ++kernelCalls_;
      errno = hostErrno;
      return -1;
    };
  }

  TempDir dir_;
  HostCalls host_;
  int source_ = -1;
  int target_ = -1;
  int kernelCalls_ = 0;
};

// A size that takes several turns of the buffer loop and ends in a partial one.
const std::size_t kLargeSize = 3 * FileCopy::bufferBytes + 17;

TEST_F(FileCopyTest, KernelCopyMovesEveryByteWithoutReadingThemItself) {
  int programReads = 0;
  const auto realCopy = host_.copyFileRange;
  host_.copyFileRange = [&](int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                            unsigned flags) {
    ++kernelCalls_;
    return realCopy(in, inOffset, out, outOffset, count, flags);
  };
  // Were the copier to fall back to its buffer, this stub would report the end of the source at
  // once and the target would stay too short. An empty source is not among the sizes, since a
  // first kernel call that moves nothing does lead to a read.
  host_.read = [&](int, void*, size_t) -> ssize_t {
    ++programReads;
    return 0;
  };
  FileCopy copier(host_);
  for (std::size_t size : {std::size_t{1}, kLargeSize}) {
    const auto content = patternBytes(size);
    openPair(content);
    kernelCalls_ = 0;
    EXPECT_EQ(copier.copy(source_, target_), DosError::none) << size;
    EXPECT_EQ(contentOf(dir_ / "target"), content) << size;
    EXPECT_EQ(kernelCalls_, 2) << "one call moves it all, the next finds the end";
  }
  EXPECT_EQ(programReads, 0);
}

// With the source's size known, a copy that moved exactly that much is
// done; a file that has grown or shrunk since its size was taken is still
// copied to its end.
// The length given is what is copied: no call more to find the end, no
// byte more of a file that grew, what is left of one that shrank.
TEST_F(FileCopyTest, CopiesTheLengthGivenAndNoMore) {
  const auto realCopy = host_.copyFileRange;
  host_.copyFileRange = [&](int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                            unsigned flags) {
    ++kernelCalls_;
    return realCopy(in, inOffset, out, outOffset, count, flags);
  };
  FileCopy copier(host_);
  const std::size_t size = 4096 + 3;
  const struct {
    std::uint64_t stated;
    std::size_t copied;
    // With 4099 bytes in the source, a stated 4099 or 4098 is reached by the first call and no
    // second is made. A stated 4104 leaves 5 to ask for after the first call, and the second finds
    // the end. A stated 0 is complete before any call.
    int calls;
  } cases[] = {{size, size, 1}, {size - 1, size - 1, 1}, {size + 5, size, 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    const auto content = patternBytes(size);
    openPair(content);
    kernelCalls_ = 0;
    EXPECT_EQ(copier.copy(source_, target_, c.stated), DosError::none) << c.stated;
    EXPECT_EQ(contentOf(dir_ / "target"),
              std::vector<std::uint8_t>(content.begin(), content.begin() + c.copied))
        << c.stated;
    EXPECT_EQ(kernelCalls_, c.calls) << c.stated;
  }
}

TEST_F(FileCopyTest, FallsBackToOneFixedBufferWhenTheKernelCannotCopy) {
  const auto realRead = host_.read;
  for (int hostErrno : {EXDEV, ENOSYS, EINVAL, EOPNOTSUPP}) {
    refuseKernelCopy(hostErrno);
    std::set<const void*> buffers;
    std::size_t largestRead = 0;
    host_.read = [&](int fd, void* buffer, size_t count) {
      buffers.insert(buffer);
      largestRead = std::max(largestRead, count);
      return realRead(fd, buffer, count);
    };
    // One copier serves all three sizes, as the buffer belongs to it and is kept between copies.
    FileCopy copier(host_);
    for (std::size_t size : {std::size_t{0}, kLargeSize, std::size_t{5}}) {
      const auto content = patternBytes(size);
      openPair(content);
      kernelCalls_ = 0;
      EXPECT_EQ(copier.copy(source_, target_), DosError::none) << std::strerror(hostErrno);
      EXPECT_EQ(contentOf(dir_ / "target"), content) << std::strerror(hostErrno) << " size " << size;
      EXPECT_EQ(kernelCalls_, 1) << "the kernel is asked once per copy";
    }
    EXPECT_EQ(buffers.size(), 1u) << "every read of every copy goes into the same buffer";
    // No length is stated, so a full buffer is asked for even when the source holds 5 bytes.
    EXPECT_EQ(largestRead, FileCopy::bufferBytes);
  }
}

TEST_F(FileCopyTest, EmptySourceLeavesAnEmptyTarget) {
  FileCopy copier(host_);
  openPair({});
  EXPECT_EQ(copier.copy(source_, target_), DosError::none);
  EXPECT_TRUE(contentOf(dir_ / "target").empty());
}

// A failure once part of the file has been copied is the failure of the
// copy, whichever way the bytes travel, and is never retried another way.
TEST_F(FileCopyTest, FailureInTheMiddleOfTheCopyIsReported) {
  enum class Path { kernel, buffer };
  struct Case {
    const char* what;
    Path path;
    int hostErrno;  // 0: the second write moves only half its bytes
    DosError expected;
  };
  const Case cases[] = {
      {"kernel copy, disk full", Path::kernel, ENOSPC, DosError::diskFull},
      {"kernel copy, quota", Path::kernel, EDQUOT, DosError::diskFull},
      {"kernel copy, I/O error", Path::kernel, EIO, DosError::deviceError},
      {"buffer copy, disk full", Path::buffer, ENOSPC, DosError::diskFull},
      {"buffer copy, write-protected", Path::buffer, EROFS, DosError::writeProtected},
      {"buffer copy, refused", Path::buffer, EACCES, DosError::accessDenied},
      {"buffer copy, short write", Path::buffer, 0, DosError::diskFull},
  };
  for (const Case& c : cases) {
    HostCalls host;
    int calls = 0;
    if (c.path == Path::kernel) {
      const auto realCopy = host.copyFileRange;
      // realCopy is captured by value because it goes out of scope with this block, before the
      // copy runs. The first call is cut to 4096 bytes so that the failure finds the copy under
      // way.
      host.copyFileRange = [&, realCopy](int in, off_t* inOffset, int out, off_t* outOffset,
                                         size_t, unsigned flags) -> ssize_t {
        if (++calls == 1) return realCopy(in, inOffset, out, outOffset, 4096, flags);
        errno = c.hostErrno;
        return -1;
      };
    } else {
      host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
        errno = ENOSYS;
        return -1;
      };
      const auto realWrite = host.write;
      host.write = [&, realWrite](int fd, const void* buffer, size_t count) -> ssize_t {
        if (++calls == 1) return realWrite(fd, buffer, count);
        // Half of the second piece is 524288 bytes, and the copier takes the short count for a
        // full disk although no errno is set.
        if (c.hostErrno == 0) return realWrite(fd, buffer, count / 2);
        errno = c.hostErrno;
        return -1;
      };
    }
    FileCopy copier(host);
    openPair(patternBytes(kLargeSize));
    EXPECT_EQ(copier.copy(source_, target_), c.expected) << c.what;
    // A target shorter than the source shows that the copy stopped at the failure and did not
    // finish through the other path.
    EXPECT_LT(contentOf(dir_ / "target").size(), kLargeSize) << c.what;
  }
}

// A kernel that stops copying between the two files at a later call (EXDEV
// at the third of a large copy) hands over to the read/write loop, which
// goes on from where the copy stands.
TEST_F(FileCopyTest, KernelRefusalAtALaterCallFallsBackFromWhereTheCopyStands) {
  for (int hostErrno : {EXDEV, EOPNOTSUPP, ENOSYS, EINVAL}) {
    const auto realCopy = host_.copyFileRange;
    int calls = 0;
    host_.copyFileRange = [&, realCopy](int in, off_t* inOffset, int out, off_t* outOffset,
                                        size_t, unsigned flags) -> ssize_t {
      if (++calls == 3) {
        errno = hostErrno;
        return -1;
      }
      // At most 1 MiB per call puts the copy at 2 MiB when the third call is refused. That leaves
      // 1048593 bytes for the read/write loop, read as 1048576 and then 17.
      return realCopy(in, inOffset, out, outOffset, FileCopy::bufferBytes, flags);
    };
    std::size_t readBytes = 0;
    const auto realRead = host_.read;
    host_.read = [&, realRead](int fd, void* buffer, size_t count) {
      const ssize_t got = realRead(fd, buffer, count);
      if (got > 0) readBytes += static_cast<std::size_t>(got);
      return got;
    };
    FileCopy copier(host_);
    const auto content = patternBytes(kLargeSize);
    openPair(content);
    EXPECT_EQ(copier.copy(source_, target_, kLargeSize), DosError::none)
        << std::strerror(hostErrno);
    EXPECT_EQ(contentOf(dir_ / "target"), content) << std::strerror(hostErrno);
    EXPECT_EQ(calls, 3) << "the kernel is not asked again once it refused";
    EXPECT_EQ(readBytes, kLargeSize - 2 * FileCopy::bufferBytes) << "read from where it stood";
    // The next round takes its realCopy and realRead from the table, so the originals must be back
    // by then; otherwise it would wrap hooks that refer to this round's finished locals.
    host_.copyFileRange = realCopy;
    host_.read = realRead;
  }
}

// A source appended to while it is copied gives the length it had.
TEST_F(FileCopyTest, AnInputThatGrowsDuringItsCopyGivesTheLengthItHad) {
  for (const bool kernel : {true, false}) {
    // The refusal stays in place once set, so the kernel round has to come first. It is also set
    // before realCopy is taken, so the restore at the end of the round puts back the refusing
    // entry.
    if (!kernel) refuseKernelCopy(EXDEV);
    const auto realWrite = host_.write;
    const auto realCopy = host_.copyFileRange;
    const std::filesystem::path source = dir_ / "source";
    // Every piece copied, the source grows by as much again.
    const auto grow = [&source] {
      // The temporary stream closes at the end of the statement, so the new bytes are in the file
      // before the piece is copied.
      std::ofstream(source, std::ios::binary | std::ios::app) << std::string(1 << 20, 'x');
    };
    host_.write = [&, realWrite](int fd, const void* buffer, size_t count) {
      grow();
      return realWrite(fd, buffer, count);
    };
    if (kernel)
      host_.copyFileRange = [&, realCopy](int in, off_t* inOffset, int out, off_t* outOffset,
                                          size_t count, unsigned flags) {
        grow();
        // Without the cap one call could take the whole length. With it the copy needs four calls,
        // each preceded by 1 MiB of growth, so a copy that ran to the source's end would never
        // catch up with it.
        return realCopy(in, inOffset, out, outOffset, std::min<size_t>(count, 1 << 20), flags);
      };
    FileCopy copier(host_);
    const auto content = patternBytes(kLargeSize);
    openPair(content);
    EXPECT_EQ(copier.copy(source_, target_, kLargeSize), DosError::none);
    EXPECT_EQ(contentOf(dir_ / "target"), content) << (kernel ? "kernel" : "buffer");
    EXPECT_GT(std::filesystem::file_size(source), kLargeSize) << "the source never grew";
    host_.write = realWrite;
    host_.copyFileRange = realCopy;
  }
}

TEST_F(FileCopyTest, ReadFailureIsReported) {
  // The refusal's EXDEV only selects the read/write loop; the condition expected below comes from
  // the EIO of the read.
  refuseKernelCopy(EXDEV);
  host_.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  FileCopy copier(host_);
  openPair(patternBytes(10));
  EXPECT_EQ(copier.copy(source_, target_), DosError::deviceError);
}

}  // namespace
}  // namespace pelatone::dos
