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
  hostErrno_ = 0;
  Progress progress{sourceBytes, 0};
  DosError error = DosError::none;
  if (copyInKernel(sourceFd, targetFd, progress, error) == KernelCopy::done) return error;
  return copyThroughBuffer(sourceFd, targetFd, progress);
}

DosError FileCopy::failed(int hostErrno) {
  hostErrno_ = hostErrno;
  return dosErrorFor(hostErrno, HostOperation::transfer);
}

// What is left to copy in one piece of at most `most` bytes.
std::size_t FileCopy::Progress::nextPiece(std::size_t most) const {
  if (!total) return most;
  const std::uint64_t left = *total - copied;
  return left < most ? static_cast<std::size_t>(left) : most;
}

FileCopy::KernelCopy FileCopy::copyInKernel(int sourceFd, int targetFd, Progress& progress,
                                            DosError& error) {
  bool first = true;
  for (;;) {
    if (progress.complete()) return KernelCopy::done;
    if (pendingStopSignal() != 0) {
      error = DosError::stopRequested;
      return KernelCopy::done;
    }
    const ssize_t moved = host_.copyFileRange(sourceFd, nullptr, targetFd, nullptr,
                                              progress.nextPiece(kernelChunkBytes), 0);
    if (moved > 0) {
      first = false;
      progress.copied += static_cast<std::uint64_t>(moved);
      continue;
    }
    if (moved == 0) {
      // Nothing on the very first call may be an empty source, or a file
      // the kernel cannot copy (it reports no data instead of an error);
      // the loop below tells the two apart by reading. Later, it is the
      // end of a source that shrank.
      return first ? KernelCopy::unavailable : KernelCopy::done;
    }
    // A kernel that cannot copy between these files says so at any call,
    // not only the first (a file system that copies some ranges and not
    // others): the loop below goes on from where the copy stands, as both
    // calls move the files' own positions.
    if (kernelCopyUnavailable(errno)) return KernelCopy::unavailable;
    error = failed(errno);
    return KernelCopy::done;
  }
}

DosError FileCopy::copyThroughBuffer(int sourceFd, int targetFd, Progress& progress) {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferBytes);
  std::uint8_t* const buffer = buffer_.get();
  for (;;) {
    if (progress.complete()) return DosError::none;
    if (pendingStopSignal() != 0) return DosError::stopRequested;
    const ssize_t got = host_.read(sourceFd, buffer, progress.nextPiece(bufferBytes));
    if (got < 0) return failed(errno);
    if (got == 0) return DosError::none;
    const auto wanted = static_cast<std::size_t>(got);
    const ssize_t put = host_.write(targetFd, buffer, wanted);
    if (put < 0) return failed(errno);
    // As on DOS, a write that moves fewer bytes than asked means the disk
    // is full.
    if (static_cast<std::size_t>(put) < wanted) return DosError::diskFull;
    progress.copied += wanted;
  }
}

}  // namespace pelatone::dos
