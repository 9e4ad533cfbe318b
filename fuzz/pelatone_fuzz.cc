// libFuzzer target: one whole run of the program per input, with an
// arbitrary command tail, arbitrary reply lines, an arbitrary sound file and
// host faults chosen by the input.
//
// Input layout (fuzz/make_corpus.py writes seeds in it):
//   byte 0        length of the command tail (0 to 255)
//   bytes 1, 2    length of the replies, least significant byte first
//   byte 3        number of host faults, modulo kMostFaults + 1; divided by
//                 kMostFaults + 1, modulo kStandIns, the command interpreter:
//                 0 the built-in one, otherwise a stand-in for a program
//                 that COMSPEC names (stand_in_program.h)
//   then          the faults (kFaultBytes each, see host_faults.h), the
//                 tail, the replies, and the rest: the file's bytes
// A length that runs past the end takes what is there. NUL bytes in the tail
// separate program arguments, so the joining of arguments is fed as well.
// Replies after the kMostReplyLines-th line are not given.
//
// The file is written as "in.wav" into a working directory that every run
// finds in the same state (run_folder.h, which also fences every path the
// run uses into it); the keyboard's input is a pipe whose writing end is
// closed, and its waits and reads are served from the replies in memory
// (so a reply byte costs no system call), after which it meets the pipe's
// end: the end of the replies ends the run (status 130)
// instead of a question asking for ever; the screen goes to /dev/null; the
// built-in command interpreter does the COPY and DIR (COMSPEC is empty, so
// no host program is started), or a stand-in for such a program that runs
// in the process behind the fence; the speaker has no timing, so no thread
// is started either.
//
// Two settings serve to look at one run:
//   PELATONE_FUZZ_SCREEN  a file that receives the screen
//   PELATONE_FUZZ_KEEP    a directory into which the files of the run
//                         folder are copied after the run; the exit status
//                         is written to standard error as "status N"
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process/program_segment.h"
#include "host_faults.h"
#include "run/machine.h"
#include "run/program.h"
#include "run/run_flow.h"
#include "run_folder.h"
#include "stand_in_program.h"

namespace {

// The most reply bytes an input gives (what a pipe, which held them once,
// takes without a reader).
constexpr std::size_t kMostReplyBytes = 60000;

// The most reply lines an input gives. A conversion takes a handful (the
// headerless questions asked again after refused answers take six); a line
// past those answers a question asked once more, and each such round copies
// the file and reads the folder again. To the fuzzer every count of rounds
// is a new feature, so a long run's corpus filled with inputs of 40 to 200
// rounds, a millisecond and more each, and eight workers made less than a
// third of the runs that they make with this bound. 24 lines still hold
// several whole conversations in one run.
constexpr std::size_t kMostReplyLines = 24;

// The replies up to the end of their kMostReplyLines-th line.
std::string_view firstLines(std::string_view replies) {
  std::size_t end = 0;
  for (std::size_t lines = 0; lines < kMostReplyLines; ++lines) {
    const std::size_t lineEnd = replies.find('\n', end);
    if (lineEnd == std::string_view::npos) return replies;
    end = lineEnd + 1;
  }
  return replies.substr(0, end);
}

struct FuzzInput {
  std::vector<pelatone::fuzz::HostFault> faults;
  pelatone::fuzz::StandIn interpreter = pelatone::fuzz::StandIn::builtIn;
  std::string tail;
  std::string replies;
  std::string_view fileBytes;
};

std::string_view take(std::string_view& rest, std::size_t count) {
  const std::string_view part = rest.substr(0, count);
  rest.remove_prefix(part.size());
  return part;
}

FuzzInput split(const std::uint8_t* data, std::size_t size) {
  using pelatone::fuzz::kFaultBytes;
  using pelatone::fuzz::kMostFaults;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view lengths = take(rest, 4);
  const auto byteAt = [&](std::size_t i) {
    return i < lengths.size() ? static_cast<std::size_t>(static_cast<std::uint8_t>(lengths[i]))
                              : std::size_t{0};
  };
  FuzzInput input;
  input.interpreter = static_cast<pelatone::fuzz::StandIn>(
      byteAt(3) / (kMostFaults + 1) % pelatone::fuzz::kStandIns);
  for (std::size_t i = byteAt(3) % (kMostFaults + 1); i > 0 && !rest.empty(); --i)
    input.faults.push_back(pelatone::fuzz::faultFrom(take(rest, kFaultBytes)));
  input.tail = take(rest, byteAt(0));
  input.replies = firstLines(take(rest, std::min(byteAt(1) | byteAt(2) << 8, kMostReplyBytes)));
  input.fileBytes = rest;
  return input;
}

/// The arguments the tail stands for, split at NUL bytes, joined as the
/// program segment prefix holds them.
std::string commandTailOf(const std::string& tail) {
  std::vector<std::string> words{"pelatone"};
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = tail.find('\0', start);
    words.push_back(tail.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  return pelatone::dos::commandTailFromArguments(static_cast<int>(argv.size()), argv.data());
}

pelatone::fuzz::RunFolder folder;
int screenFd = -1;

// A pipe that holds nothing and whose writing end is closed: a wait for
// input on it ends at once.
int endedPipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
  ::close(fds[1]);
  return fds[0];
}

// The replies that the keyboard has still to read from its descriptor.
struct RepliesInMemory {
  int fd = -1;
  std::string_view rest;
};

// Serves the keyboard's waits and reads on its descriptor from `replies`,
// as a pipe holding them would: while bytes are left, a wait ends at once
// with the descriptor readable and a read gives them; then both go to the
// host, which meets the pipe's end. The keyboard looks for a stop signal
// after every wait, whatever the wait said.
void serveFromMemory(pelatone::dos::HostCalls& host, RepliesInMemory& replies) {
  host.read = [&replies, real = host.read](int fd, void* buffer, std::size_t count) -> ssize_t {
    if (fd != replies.fd || replies.rest.empty()) return real(fd, buffer, count);
    const std::size_t given = replies.rest.copy(static_cast<char*>(buffer), count);
    replies.rest.remove_prefix(given);
    return static_cast<ssize_t>(given);
  };
  host.poll = [&replies, real = host.poll](pollfd* descriptors, nfds_t count, int timeout) {
    if (replies.rest.empty()) return real(descriptors, count, timeout);
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      descriptors[i].revents = descriptors[i].fd == replies.fd ? POLLIN : 0;
      if (descriptors[i].revents != 0) ++ready;
    }
    return ready;
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder.make();
  const char* screen = std::getenv("PELATONE_FUZZ_SCREEN");
  screenFd = ::open(screen ? screen : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (screenFd < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput input = split(data, size);
  folder.enter(input.fileBytes);

  pelatone::MachineSettings settings;
  settings.inputFd = endedPipe();
  settings.outputFd = screenFd;
  settings.errorFd = screenFd;
  settings.commandTail = commandTailOf(input.tail);
  // The tones' timing is no part of what is fuzzed, and the completion
  // chime alone would take a tenth of a second of every run that succeeds.
  settings.toneTiming = pelatone::dos::ToneTiming::none;
  if (input.interpreter != pelatone::fuzz::StandIn::builtIn)
    settings.comspec = pelatone::fuzz::kStandInComspec;
  int status = -1;
  {
    pelatone::Machine machine(settings);
    RepliesInMemory replies{settings.inputFd, input.replies};
    serveFromMemory(machine.host, replies);
    folder.confine(machine.host);
    pelatone::fuzz::layFaults(machine.host, input.faults);
    pelatone::fuzz::serveStandIn(machine.host, input.interpreter);
    // On the stack, which every run finds mapped already: on the heap, the
    // sanitizer's quarantine of freed memory would hand each run the 64 KiB
    // of its data segment in pages never touched before.
    pelatone::Program program(machine);
    status = pelatone::runProgram(program);
  }
  ::close(settings.inputFd);
  if (const char* keep = std::getenv("PELATONE_FUZZ_KEEP")) {
    folder.copyInto(keep);
    std::fprintf(stderr, "status %d\n", status);
  }
  folder.leave();
  // Every way out of a run has one of these statuses.
  if (status != 0 && status != 1 && status != 2 && status != 130) {
    std::fprintf(stderr, "unexpected exit status %d\n", status);
    std::abort();
  }
  return 0;
}
