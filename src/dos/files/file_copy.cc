#include "dos/files/file_copy.h"

#include <cerrno>

#include "dos/files/host_error_map.h"
#include "dos/process/stop_signals.h"

namespace pelatone::dos {
namespace {

// The errors with which copy_file_range says that it cannot copy between
// these two files at all (another file system, an old kernel, a file
// system without the call); the read/write loop then does the work.
bool kernelCopyUnavailable(int hostErrno) {
  return hostErrno == EXDEV || hostErrno == ENOSYS || hostErrno == EINVAL ||
         hostErrno == EOPNOTSUPP || hostErrno == ENOTSUP;
}

}  // namespace

DosError FileCopy::copy(int sourceFd, int targetFd, std::optional<std::uint64_t> sourceBytes) {
  DosError error = DosError::none;
  if (copyInKernel(sourceFd, targetFd, sourceBytes, error) == KernelCopy::done) return error;
  return copyThroughBuffer(sourceFd, targetFd);
}

FileCopy::KernelCopy FileCopy::copyInKernel(int sourceFd, int targetFd,
                                            std::optional<std::uint64_t> sourceBytes,
                                            DosError& error) {
  bool first = true;
  std::uint64_t copied = 0;
  for (;;) {
    if (pendingStopSignal() != 0) {
      error = DosError::stopRequested;
      return KernelCopy::done;
    }
    const ssize_t moved =
        host_.copyFileRange(sourceFd, nullptr, targetFd, nullptr, kernelChunkBytes, 0);
    if (moved > 0) {
      first = false;
      copied += static_cast<std::uint64_t>(moved);
      // The size the source had is all there is to copy; a file that grew
      // or shrank meanwhile gives another count and is copied to its end.
      if (sourceBytes && copied == *sourceBytes) return KernelCopy::done;
      continue;
    }
    if (moved == 0) {
      // Nothing on the very first call may be an empty source, or a file
      // the kernel cannot copy (it reports no data instead of an error);
      // the loop below tells the two apart by reading.
      return first ? KernelCopy::unavailable : KernelCopy::done;
    }
    if (first && kernelCopyUnavailable(errno)) return KernelCopy::unavailable;
    error = dosErrorFor(errno, HostOperation::transfer);
    return KernelCopy::done;
  }
}

DosError FileCopy::copyThroughBuffer(int sourceFd, int targetFd) {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferBytes);
  std::uint8_t* const buffer = buffer_.get();
  for (;;) {
    if (pendingStopSignal() != 0) return DosError::stopRequested;
    const ssize_t got = host_.read(sourceFd, buffer, bufferBytes);
    if (got < 0) return dosErrorFor(errno, HostOperation::transfer);
    if (got == 0) return DosError::none;
    const auto wanted = static_cast<std::size_t>(got);
    const ssize_t put = host_.write(targetFd, buffer, wanted);
    if (put < 0) return dosErrorFor(errno, HostOperation::transfer);
    // As on DOS, a write that moves fewer bytes than asked means the disk
    // is full.
    if (static_cast<std::size_t>(put) < wanted) return DosError::diskFull;
  }
}

}  // namespace pelatone::dos
