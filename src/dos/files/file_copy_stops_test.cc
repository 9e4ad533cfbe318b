// A copy stops between two pieces when a stop signal arrives, and reports it.
#include "dos/files/file_copy.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "dos/process/stop_signals.h"
#include "support/caught_stop_signals.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::CaughtStopSignals;

constexpr std::uint64_t kOneGiB = std::uint64_t{1} << 30;

// A kernel copy of a 1 GiB source that moves what it is asked for and
// receives SIGTERM during call `signalAt` (never when 0).
struct PretendKernelCopy {
  explicit PretendKernelCopy(HostCalls& host, int signalAt) {
    // The lambda holds this object's address, so the object must stay in place for as long as the
    // host is used to copy.
    host.copyFileRange = [this, signalAt](int, off_t*, int, off_t*, size_t count,
                                          unsigned) -> ssize_t {
      asked.push_back(count);
      // The call is already counted here, so signalAt 2 raises the signal inside the second call,
      // which still moves its piece.
      if (static_cast<int>(asked.size()) == signalAt) std::raise(SIGTERM);
      // Once the whole GiB has moved this gives 0, which FileCopy takes for the end of the source.
      const std::uint64_t moved = std::min<std::uint64_t>(count, kOneGiB - copied);
      copied += moved;
      return static_cast<ssize_t>(moved);
    };
  }
  std::vector<std::size_t> asked;
  std::uint64_t copied = 0;
};

TEST(DosStopSignals, TheKernelCopyMovesBoundedPiecesAndStopsBetweenThem) {
  CaughtStopSignals caught;
  {
    HostCalls host;
    PretendKernelCopy kernel(host, 0);
    EXPECT_EQ(FileCopy(host).copy(10, 11, kOneGiB), DosError::none);
    EXPECT_EQ(kernel.copied, kOneGiB);
    // 1 GiB in pieces of 64 MiB makes 16 calls; the stated size spares the seventeenth, which
    // would only return 0.
    EXPECT_EQ(kernel.asked.size(), kOneGiB / FileCopy::kernelChunkBytes);
    for (std::size_t count : kernel.asked) EXPECT_LE(count, std::size_t{256} << 20);
  }
  {
    HostCalls host;
    PretendKernelCopy kernel(host, 2);
    EXPECT_EQ(FileCopy(host).copy(10, 11, kOneGiB), DosError::stopRequested);
    // FileCopy looks for a signal before each piece, so the second one completes and the third is
    // never asked for, leaving 128 MiB copied.
    EXPECT_EQ(kernel.asked.size(), 2u) << "no piece after the signal";
    EXPECT_EQ(pendingStopSignal(), SIGTERM);
  }
}

TEST(DosStopSignals, TheBufferCopyStopsAtTheNextBuffer) {
  CaughtStopSignals caught;
  HostCalls host;
  host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
    // EXDEV on the first call sends the copy to the read/write loop.
    errno = EXDEV;
    return -1;
  };
  int reads = 0;
  host.read = [&reads](int, void*, size_t count) -> ssize_t {
    if (++reads == 3) std::raise(SIGHUP);
    return static_cast<ssize_t>(count);  // a source without end
  };
  host.write = [](int, const void*, size_t count) { return static_cast<ssize_t>(count); };
  EXPECT_EQ(FileCopy(host).copy(10, 11), DosError::stopRequested);
  // The signal comes during the third read; that buffer is still written, and the check ahead of
  // the fourth read ends the copy.
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(pendingStopSignal(), SIGHUP);
}

}  // namespace
}  // namespace pelatone::dos
