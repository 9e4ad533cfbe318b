// Host faults chosen by the fuzz input: which host call fails, at which of
// its calls in the run, with which error, once or from then on. They are
// laid over the host calls of one run, so that the program's answers to a
// full disk, a refused open, a failing close or a short transfer are fuzzed
// together with the names, replies and file bytes that lead there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dos/process/host_calls.h"

namespace pelatone::fuzz {

/// Bytes that one fault takes in the input.
constexpr std::size_t kFaultBytes = 3;
/// The most faults one input can choose.
constexpr std::size_t kMostFaults = 4;

/// Which member of the host calls a fault strikes.
enum class HostCall : std::uint8_t {
  open, close, pread, pwrite, read, write, copyFileRange,
  unlink, stat, fstat, readDirectory, currentDirectory,
  count  // the number of members above
};

struct HostFault {
  HostCall call = HostCall::open;
  unsigned occurrence = 0;  // the first call it strikes, counted from 0
  bool persistent = false;  // every call from that one on, not only that one
  int hostErrno = 0;        // 0: a transfer that moves only part of what was asked
};

/// The fault that `bytes` (kFaultBytes of them) stands for:
///   byte 0  the call (low seven bits, modulo the number of calls); the top
///           bit makes the fault persistent
///   byte 1  the occurrence
///   byte 2  the error, an index into a table of the errors a Linux host
///           gives for file calls (modulo its size), one entry of which is
///           the short transfer
/// An interrupted call (EINTR) strikes once even when asked to persist: a
/// host that interrupts every call for ever is no host.
HostFault faultFrom(std::string_view bytes);

/// Wraps every member of `host` so that the faults strike as they say. A
/// failing close still closes the descriptor (as close(2) does on Linux),
/// so that no run leaks one. A short transfer asks the real call for half
/// of the count, and no more than a few bytes. A fault on the working directory makes it unknown.
void layFaults(dos::HostCalls& host, const std::vector<HostFault>& faults);

}  // namespace pelatone::fuzz
