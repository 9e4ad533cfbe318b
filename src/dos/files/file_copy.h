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

  /// Copies from the source's position onto the target at its position
  /// (both host descriptors): `sourceBytes` bytes when given (the source's
  /// length when it was opened, so that a source that grows meanwhile
  /// gives no more than was there, and one that shrinks what is left),
  /// otherwise up to its end. A write that moves fewer bytes than asked is
  /// a full disk; any other failure is the condition of its errno. A stop
  /// signal gives stopRequested, with part of the data copied.
  DosError copy(int sourceFd, int targetFd, std::optional<std::uint64_t> sourceBytes = {});
  /// The host's errno behind the last copy's failure; 0 when none was.
  int hostErrno() const { return hostErrno_; }

 private:
  enum class KernelCopy { done, unavailable };
  /// How far the copy has come, of how many bytes when that is known.
  struct Progress {
    std::optional<std::uint64_t> total;
    std::uint64_t copied = 0;
    bool complete() const { return total && copied >= *total; }
    std::size_t nextPiece(std::size_t most) const;
  };
  KernelCopy copyInKernel(int sourceFd, int targetFd, Progress& progress, DosError& error);
  DosError copyThroughBuffer(int sourceFd, int targetFd, Progress& progress);
  DosError failed(int hostErrno);

  HostCalls& host_;
  // Allocated on the first copy that needs it and kept for the next ones.
  std::unique_ptr<std::uint8_t[]> buffer_;
  int hostErrno_ = 0;
};

}  // namespace pelatone::dos
