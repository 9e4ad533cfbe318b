// The streaming copy of one open file into another: the kernel copies where
// the host offers it (copy_file_range, which also lets file systems share
// extents); otherwise a read/write loop through one fixed buffer. The file
// is never held in memory. The data moves in bounded pieces, and a stop
// signal ends the copy between two of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "dos/files/dos_error.h"
#include "dos/process/host_calls.h"

namespace pelatone::dos {

class FileCopy {
 public:
  /// Bytes asked of the kernel per copy_file_range call: small enough that
  /// one takes a fraction of a second, large enough that the calls cost
  /// nothing beside the data.
  static constexpr std::size_t kernelChunkBytes = std::size_t{64} << 20;
  /// The size of the one buffer of the read/write loop.
  static constexpr std::size_t bufferBytes = std::size_t{1} << 20;

  explicit FileCopy(HostCalls& host) : host_(host) {}

  /// Copies everything from the source's position to its end onto the
  /// target at its position (both host descriptors). A write that moves
  /// fewer bytes than asked is a full disk; any other failure is the
  /// condition of its errno. `sourceBytes`, when given, is what a stat of
  /// the source just made counts from its position to its end: a kernel
  /// copy that has moved exactly that many is done without asking the
  /// kernel once more for the end (any other count goes on until the end).
  /// A stop signal gives stopRequested, with part of the data copied.
  DosError copy(int sourceFd, int targetFd, std::optional<std::uint64_t> sourceBytes = {});

 private:
  enum class KernelCopy { done, unavailable };
  KernelCopy copyInKernel(int sourceFd, int targetFd, std::optional<std::uint64_t> sourceBytes,
                          DosError& error);
  DosError copyThroughBuffer(int sourceFd, int targetFd);

  HostCalls& host_;
  // Allocated on the first copy that needs it and kept for the next ones.
  std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace pelatone::dos
