// The stop signals as the DOS layer meets them: the copy stops between its
// bounded pieces, a wait for input ends, and a signal that was ignored at
// the start stays ignored.
#include "dos/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dos/dos_files.h"
#include "dos/file_copy.h"
#include "dos/keyboard.h"
#include "support/caught_stop_signals.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::CaughtStopSignals;
using pelatone::testing::TempDir;

constexpr std::uint64_t kOneGiB = std::uint64_t{1} << 30;

// A kernel copy of a 1 GiB source that moves what it is asked for and
// receives SIGTERM during call `signalAt` (never when 0).
struct PretendKernelCopy {
  explicit PretendKernelCopy(HostCalls& host, int signalAt) {
    // The callback keeps the address of this object, which therefore has to stay in place until
    // the copy is over.
    host.copyFileRange = [this, signalAt](int, off_t*, int, off_t*, size_t count,
                                          unsigned) -> ssize_t {
      asked.push_back(count);
      // The signal comes in the middle of a call that still moves its piece, so the copy can
      // notice it only afterwards.
      if (static_cast<int>(asked.size()) == signalAt) std::raise(SIGTERM);
      // Not more than is left, so a call past the end would return 0, as a real one does at the
      // end of a file.
      const std::uint64_t moved = std::min<std::uint64_t>(count, kOneGiB - copied);
      copied += moved;
      return static_cast<ssize_t>(moved);
    };
  }
  std::vector<std::size_t> asked;
  std::uint64_t copied = 0;
};

TEST(DosStopSignals, TheKernelCopyMovesBoundedPiecesAndStopsBetweenThem) {
  // Has to come before a signal is raised; with the default action SIGTERM would end the test
  // program.
  CaughtStopSignals caught;
  {
    HostCalls host;
    PretendKernelCopy kernel(host, 0);
    // The descriptors 10 and 11 are mere numbers, as the replaced call ignores them.
    EXPECT_EQ(FileCopy(host).copy(10, 11, kOneGiB), DosError::none);
    EXPECT_EQ(kernel.copied, kOneGiB);
    EXPECT_EQ(kernel.asked.size(), kOneGiB / FileCopy::kernelChunkBytes);
    // At 256 MiB or less a piece, 1 GiB takes at least four calls, and a signal waits for one
    // piece at most.
    for (std::size_t count : kernel.asked) EXPECT_LE(count, std::size_t{256} << 20);
  }
  {
    HostCalls host;
    // This block comes second because the signal it raises stays pending afterwards.
    PretendKernelCopy kernel(host, 2);
    EXPECT_EQ(FileCopy(host).copy(10, 11, kOneGiB), DosError::stopRequested);
    EXPECT_EQ(kernel.asked.size(), 2u) << "no piece after the signal";
    EXPECT_EQ(pendingStopSignal(), SIGTERM);
  }
}

TEST(DosStopSignals, TheBufferCopyStopsAtTheNextBuffer) {
  CaughtStopSignals caught;
  HostCalls host;
  host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
    // EXDEV is what the kernel answers when it cannot copy between two file systems; the copy then
    // falls back to read and write.
    errno = EXDEV;
    return -1;
  };
  int reads = 0;
  host.read = [&reads](int, void*, size_t count) -> ssize_t {
    // The third read still returns a full buffer, so the copy has to stop on the signal and not on
    // a short read. A fourth read would mean that it went on.
    if (++reads == 3) std::raise(SIGHUP);
    return static_cast<ssize_t>(count);  // a source without end
  };
  host.write = [](int, const void*, size_t count) { return static_cast<ssize_t>(count); };
  EXPECT_EQ(FileCopy(host).copy(10, 11), DosError::stopRequested);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(pendingStopSignal(), SIGHUP);
}

// Input that never comes: the write end of the pipe stays open.
TEST(DosStopSignals, AWaitForInputEndsWhenASignalArrives) {
  CaughtStopSignals caught;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  HostCalls host;
  Keyboard keyboard(host, fds[0], false);
  // The signal is aimed at the thread that waits, since one delivered to the sender would not
  // interrupt the read.
  const pthread_t reader = pthread_self();
  std::thread sender([reader] {
    // Gives readLine time to begin its wait, so that the signal ends a wait under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(reader, SIGTERM);
  });
  EXPECT_FALSE(keyboard.readLine(255).has_value());
  sender.join();
  EXPECT_EQ(pendingStopSignal(), SIGTERM);
  // Once a signal has come, no wait begins.
  EXPECT_FALSE(keyboard.readLine(255).has_value());
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(DosStopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction before {};
  // Keeps the action in force before the test, which the last line puts back for the tests that
  // follow.
  sigaction(SIGHUP, nullptr, &before);
  // Set before CaughtStopSignals is made, as for a program started under nohup.
  signal(SIGHUP, SIG_IGN);
  {
    CaughtStopSignals caught;
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    sigaction(SIGXFSZ, nullptr, &now);
    // With SIGXFSZ ignored, a write beyond the file size limit fails with an error instead of
    // ending the program.
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  sigaction(SIGHUP, &before, nullptr);
}

TEST(DosFilesLength, WritingNoBytesSetsTheLengthToThePosition) {
  TempDir dir;
  dir.write("FILE.DAT", std::string(300, 'x'));
  HostCalls host;
  DosFiles files(host);
  const ResolvedName name = files.resolve((dir / "FILE.DAT").string());
  const DosResult<int> opened = files.open(name, Access::readWrite);
  ASSERT_TRUE(opened.ok());
  ASSERT_EQ(files.seek(opened.value, 100), DosError::none);
  // In DOS a write of no bytes cuts or extends the file to the current position: here 300 bytes
  // become 100.
  const DosResult<std::size_t> written = files.write(opened.value, {});
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(written.value, 0u);
  files.close(opened.value);
  EXPECT_EQ(dir.read("FILE.DAT"), std::vector<std::uint8_t>(100, 'x'));
}

}  // namespace
}  // namespace pelatone::dos
