#include "host_faults.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace pelatone::fuzz {
namespace {

constexpr int kShortTransfer = 0;
// The most that a short transfer moves: less than the files of the fuzz
// inputs hold, so that a copy in the kernel is cut short too.
constexpr size_t kShortTransferBytes = 16;

// The errors that file calls give on a Linux host, with the short transfer
// among them. The DOS layer maps some of them to conditions of their own
// and all others to one general failure; both kinds are wanted.
constexpr int kErrors[] = {
    ENOENT, ENOTDIR, EACCES, EPERM, EISDIR, ETXTBSY, EAGAIN, ENOSPC, EDQUOT, EROFS,
    EIO, ENXIO, ENODEV, ENOMEDIUM, EMEDIUMTYPE, EINTR, EXDEV, ENOSYS, EINVAL, EBADF,
    EOPNOTSUPP, EMFILE, ENAMETOOLONG, ELOOP, EFBIG, EBUSY, ESTALE, ENOMEM, kShortTransfer,
};

// The faults of one run and the calls counted so far, shared by the wrapped
// members.
class FaultPlan {
 public:
  explicit FaultPlan(std::vector<HostFault> faults) : faults_(std::move(faults)) {}

  /// What strikes this call: nothing, or an errno, or kShortTransfer.
  std::optional<int> strike(HostCall call) {
    const unsigned index = calls_[static_cast<std::size_t>(call)]++;
    for (const HostFault& fault : faults_) {
      if (fault.call != call) continue;
      if (index == fault.occurrence || (fault.persistent && index > fault.occurrence))
        return fault.hostErrno;
    }
    return std::nullopt;
  }

 private:
  std::vector<HostFault> faults_;
  std::array<unsigned, static_cast<std::size_t>(HostCall::count)> calls_{};
};

// A failure as the host reports one.
int failed(int hostErrno) {
  errno = hostErrno;
  return -1;
}

}  // namespace

HostFault faultFrom(std::string_view bytes) {
  const auto byteAt = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i])) : 0u;
  };
  HostFault fault;
  fault.call = static_cast<HostCall>((byteAt(0) & 0x7f) % static_cast<unsigned>(HostCall::count));
  fault.occurrence = byteAt(1);
  fault.hostErrno = kErrors[byteAt(2) % std::size(kErrors)];
  fault.persistent = (byteAt(0) & 0x80) != 0 && fault.hostErrno != EINTR;
  return fault;
}

void layFaults(dos::HostCalls& host, const std::vector<HostFault>& faults) {
  if (faults.empty()) return;
  const auto plan = std::make_shared<FaultPlan>(faults);

  // The calls that move bytes: the count that the real call is asked for,
  // less for a short transfer, or nothing when the call fails.
  const auto countFor = [plan](HostCall call, size_t count) -> std::optional<size_t> {
    const std::optional<int> fault = plan->strike(call);
    if (!fault) return count;
    if (*fault == kShortTransfer) return std::min(count / 2, kShortTransferBytes);
    failed(*fault);
    return std::nullopt;
  };
  host.pread = [countFor, real = host.pread](int fd, void* buffer, size_t count,
                                             off_t offset) -> ssize_t {
    const std::optional<size_t> asked = countFor(HostCall::pread, count);
    return asked ? real(fd, buffer, *asked, offset) : -1;
  };
  host.pwrite = [countFor, real = host.pwrite](int fd, const void* buffer, size_t count,
                                               off_t offset) -> ssize_t {
    const std::optional<size_t> asked = countFor(HostCall::pwrite, count);
    return asked ? real(fd, buffer, *asked, offset) : -1;
  };
  host.read = [countFor, real = host.read](int fd, void* buffer, size_t count) -> ssize_t {
    const std::optional<size_t> asked = countFor(HostCall::read, count);
    return asked ? real(fd, buffer, *asked) : -1;
  };
  host.write = [countFor, real = host.write](int fd, const void* buffer,
                                             size_t count) -> ssize_t {
    const std::optional<size_t> asked = countFor(HostCall::write, count);
    return asked ? real(fd, buffer, *asked) : -1;
  };
  host.copyFileRange = [countFor, real = host.copyFileRange](
                           int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                           unsigned flags) -> ssize_t {
    const std::optional<size_t> asked = countFor(HostCall::copyFileRange, count);
    return asked ? real(in, inOffset, out, outOffset, *asked, flags) : -1;
  };

  // The other calls simply fail; a short transfer leaves them alone.
  const auto fails = [plan](HostCall call) {
    const std::optional<int> fault = plan->strike(call);
    return fault && *fault != kShortTransfer ? *fault : 0;
  };
  host.open = [fails, real = host.open](const char* path, int flags, mode_t mode) {
    const int fault = fails(HostCall::open);
    return fault ? failed(fault) : real(path, flags, mode);
  };
  host.close = [fails, real = host.close](int fd) {
    const int fault = fails(HostCall::close);
    const int result = real(fd);
    return fault ? failed(fault) : result;
  };
  host.unlink = [fails, real = host.unlink](const char* path) {
    const int fault = fails(HostCall::unlink);
    return fault ? failed(fault) : real(path);
  };
  // A rename or a linkat changes names as an unlink does, and a fchmod asks
  // of an open file as a fstat does: each strikes with its kin's faults and
  // count.
  host.rename = [fails, real = host.rename](const char* from, const char* to) {
    const int fault = fails(HostCall::unlink);
    return fault ? failed(fault) : real(from, to);
  };
  host.linkat = [fails, real = host.linkat](int fromDirectory, const char* from,
                                            int toDirectory, const char* to, int flags) {
    const int fault = fails(HostCall::unlink);
    return fault ? failed(fault) : real(fromDirectory, from, toDirectory, to, flags);
  };
  host.fchmod = [fails, real = host.fchmod](int fd, mode_t mode) {
    const int fault = fails(HostCall::fstat);
    return fault ? failed(fault) : real(fd, mode);
  };
  // The look at an existing output before it is replaced: a lstat, and the
  // question whether it may be written, strike as a stat does.
  host.lstat = [fails, real = host.lstat](const char* path, struct stat* info) {
    const int fault = fails(HostCall::stat);
    return fault ? failed(fault) : real(path, info);
  };
  host.writable = [fails, real = host.writable](const char* path) {
    const int fault = fails(HostCall::stat);
    return fault ? failed(fault) : real(path);
  };
  host.stat = [fails, real = host.stat](const char* path, struct stat* info) {
    const int fault = fails(HostCall::stat);
    return fault ? failed(fault) : real(path, info);
  };
  host.fstat = [fails, real = host.fstat](int fd, struct stat* info) {
    const int fault = fails(HostCall::fstat);
    return fault ? failed(fault) : real(fd, info);
  };
  host.readDirectory = [fails, real = host.readDirectory](const char* path,
                                                          std::vector<std::string>& names) {
    const int fault = fails(HostCall::readDirectory);
    return fault ? failed(fault) : real(path, names);
  };
  host.currentDirectory = [plan, real = host.currentDirectory] {
    return plan->strike(HostCall::currentDirectory) ? std::string() : real();
  };
}

}  // namespace pelatone::fuzz
