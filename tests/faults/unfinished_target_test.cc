// Conversions abandoned after their copy was made, run in the test's own
// process: a header write that finds the disk full or fails, a value out of
// range, the end of input at a question, a refused letter, a stop signal
// during the header writes. None leaves a target that is not a finished
// conversion, and an input converted in place holds its old bytes again.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "dos/process/stop_signals.h"
#include "support/caught_stop_signals.h"
#include "support/in_process_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// Changes host calls; counts how often the injected fault struck.
using Injection = std::function<void(dos::HostCalls&, int& faults)>;
using PwriteCall = std::function<ssize_t(int fd, const void* bytes, size_t count, off_t offset)>;

// No host fault: the run is abandoned by its replies or its values.
const Injection noFault;

// The header goes out in one pwrite from record 1 on; the copy before it
// uses other calls. A fault at a record lets that write move the records
// before it and `partBytes` of the record itself; `fault` then replaces the
// host call asked for the rest. Later pwrites (the writing back of kept
// bytes) are real.
using PwriteFault = std::function<ssize_t(const PwriteCall& real, int fd,
                                          const void* bytes, size_t count, off_t offset)>;

Injection atHeaderRecord(int record, std::size_t partBytes, PwriteFault fault) {
  const std::size_t moved = static_cast<std::size_t>(record - 1) * 8 + partBytes;
  return [moved, fault](dos::HostCalls& host, int& faults) {
    host.pwrite = [&faults, moved, fault, real = host.pwrite, calls = 0](
                      int fd, const void* bytes, size_t count, off_t offset) mutable {
      ++calls;
      if (calls == 1 && moved > 0) return real(fd, bytes, moved, offset);
      if (calls != (moved > 0 ? 2 : 1)) return real(fd, bytes, count, offset);
      ++faults;
      return fault(real, fd, bytes, count, offset);
    };
  };
}

// Three bytes of the record reach the disk, then it is full.
Injection diskFillsAt(int record) {
  return atHeaderRecord(record, 3, [](const PwriteCall&, int, const void*, size_t, off_t) {
    errno = ENOSPC;
    return ssize_t{-1};
  });
}

Injection deviceFailsAt(int record) {
  return atHeaderRecord(record, 0, [](const PwriteCall&, int, const void*, size_t, off_t) {
    errno = EIO;
    return ssize_t{-1};
  });
}

// The header is written from the record on, and a stop signal arrives with
// that write.
Injection signalArrivesAt(int record, int signal) {
  return atHeaderRecord(record, 0, [signal](const PwriteCall& real, int fd, const void* bytes,
                                            size_t count, off_t offset) {
    const ssize_t written = real(fd, bytes, count, offset);
    std::raise(signal);
    return written;
  });
}

// The copy moves its data, and a stop signal arrives with its last piece:
// the copy is complete when the run learns of the signal.
Injection copyEndsWithSignal(int signal) {
  return [signal](dos::HostCalls& host, int& faults) {
    host.copyFileRange = [&faults, signal, real = host.copyFileRange](
                             int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                             unsigned flags) {
      const ssize_t moved = real(in, inOffset, out, outOffset, count, flags);
      if (moved > 0) {
        ++faults;
        std::raise(signal);
      }
      return moved;
    };
  };
}

struct Case {
  std::string what;
  std::string inputName;  // IN.WAV, or IN.RAW for headerless data
  Bytes input;
  std::string outputName;  // the input's name for a conversion in place
  char letter;
  std::string numbers;  // speed and size words of the command line
  std::string replies;
  Injection inject;
  int status;
  std::string screenEnd;
};

const std::string kDiskFull = reportBlock("Disk is full", "Free up disk space.", 61);
const std::string kInternal = reportBlock("Internal", "None. Error in program code.", 57);

// The number of header records each letter's writer writes.
int recordsFor(char letter) { return letter == 'W' ? 6 : letter == 'V' ? 4 : 16; }

std::string repliesFor(char letter) { return letter == 'S' ? "Door bell\n" : ""; }

std::vector<Case> headerWriteCases() {
  std::vector<Case> cases;
  const Bytes wav = wavFile(11025, 3000);
  // Shorter than the SND header: its writing makes the file longer.
  const Bytes shortRaw = rawFile(100);
  for (const bool inPlace : {false, true}) {
    for (const char letter : {'W', 'V', 'S'}) {
      const std::string output = inPlace ? "IN.WAV" : std::string("OUT.") + letter;
      for (int record = 1; record <= recordsFor(letter); ++record) {
        const std::string at = std::string(1, letter) + " record " + std::to_string(record) +
                               (inPlace ? " in place" : "");
        cases.push_back({"disk full at " + at, "IN.WAV", wav, output, letter, "",
                         repliesFor(letter), diskFillsAt(record), 1, kDiskFull});
        cases.push_back({"device error at " + at, "IN.WAV", wav, output, letter, "",
                         repliesFor(letter), deviceFailsAt(record), 1, kInternal});
      }
    }
    cases.push_back({std::string("disk full at the last SND record of a short file") +
                         (inPlace ? " in place" : ""),
                     "IN.RAW", shortRaw, inPlace ? "IN.RAW" : "OUT.SND", 'S', "8000 300",
                     "Door bell\n", diskFillsAt(16), 1, kDiskFull});
  }
  return cases;
}

std::vector<Case> abandonedBeforeTheWrites() {
  const Bytes wav = wavFile(11025, 3000);
  const Bytes raw = rawFile(3000);
  const std::string breakOff = "*Break*\r\n";
  std::vector<Case> cases;
  for (const bool inPlace : {false, true}) {
    const std::string wavOut = inPlace ? "IN.WAV" : "OUT.SND";
    const std::string rawOut = inPlace ? "IN.RAW" : "OUT.VOC";
    const std::string place = inPlace ? " in place" : "";
    cases.push_back({"a speed beyond the header's numbers" + place, "IN.RAW", raw, rawOut, 'V',
                     "3000000000 300", "", noFault, 1,
                     reportBlock("Internal", "None. Error in program code.", 6)});
    cases.push_back({"end of input at the description" + place, "IN.WAV", wav, wavOut, 'S', "",
                     "", noFault, 130,
                     "description for \r\nthe file? " + breakOff});
    cases.push_back({"end of input at the speed question" + place, "IN.RAW", raw, rawOut, 'V',
                     "", "", noFault, 130, "What is the speed of the file in Hertz? " + breakOff});
    cases.push_back({"end of input at the size question" + place, "IN.RAW", raw, rawOut, 'V',
                     "", "8000\n", noFault, 130,
                     "What is the size of the file in bytes (See Above)? " + breakOff});
    cases.push_back({"end of input at the format question after a refused letter" + place,
                     "IN.WAV", wav, inPlace ? "IN.WAV" : "OUT.VOC", 'X', "", "", noFault, 130,
                     "Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? " + breakOff});
  }
  return cases;
}

std::vector<Case> signalsDuringTheWrites() {
  const Bytes wav = wavFile(11025, 3000);
  std::vector<Case> cases;
  for (const bool inPlace : {false, true}) {
    const std::string output = inPlace ? "IN.WAV" : "OUT.VOC";
    const std::string place = inPlace ? " in place" : "";
    const std::string converting = "Converting MicroSoft WAV to Creative Labs VOC";
    cases.push_back({"SIGTERM at the second record" + place, "IN.WAV", wav, output, 'V', "", "",
                     signalArrivesAt(2, SIGTERM), 128 + SIGTERM, converting});
    cases.push_back({"SIGHUP at the last record" + place, "IN.WAV", wav, output, 'V', "", "",
                     signalArrivesAt(4, SIGHUP), 128 + SIGHUP, converting});
    cases.push_back({"SIGINT at the first record" + place, "IN.WAV", wav, output, 'V', "", "",
                     signalArrivesAt(1, SIGINT), 128 + SIGINT,
                     converting + "*Break*\r\n"});
  }
  return cases;
}

std::vector<Case> signalsWithTheCopy() {
  const Bytes wav = wavFile(11025, 3000);
  const std::string copying = "Copying IN.WAV to OUT.VOC...\r\n";
  return {
      {"SIGTERM with the copy's last piece", "IN.WAV", wav, "OUT.VOC", 'V', "", "",
       copyEndsWithSignal(SIGTERM), 128 + SIGTERM, copying},
      {"SIGINT with the copy's last piece", "IN.WAV", wav, "OUT.VOC", 'V', "", "",
       copyEndsWithSignal(SIGINT), 128 + SIGINT, copying + "*Break*\r\n"},
  };
}

void expectNoUnfinishedTarget(const Case& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  dir.write(c.inputName, c.input);
  std::string tail = c.inputName + " " + c.outputName + " " + c.letter;
  if (!c.numbers.empty()) tail += " " + c.numbers;
  int faults = 0;
  const InProcessRun run = runInProcess(dir, tail, c.replies, [&](dos::HostCalls& host) {
    if (c.inject) c.inject(host, faults);
  });

  if (c.inject) {
    EXPECT_GT(faults, 0) << "the fault never struck";
  }
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(run.screen.ends_with(c.screenEnd)) << run.screen;
  EXPECT_NE(run.screen.find("Copying " + c.inputName + " to " + c.outputName + "..."),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(dir.names(), std::vector<std::string>{c.inputName});
  EXPECT_EQ(dir.read(c.inputName), c.input) << "the input is not as it was";
}

TEST(UnfinishedTargets, AFailedHeaderWriteLeavesNoTargetAndAnInputInPlaceAsItWas) {
  for (const Case& c : headerWriteCases()) expectNoUnfinishedTarget(c);
}

TEST(UnfinishedTargets, AConversionAbandonedBeforeItsWritesLeavesNoTarget) {
  for (const Case& c : abandonedBeforeTheWrites()) expectNoUnfinishedTarget(c);
}

TEST(UnfinishedTargets, AStopSignalDuringTheHeaderWritesEndsTheRunWithoutATarget) {
  CaughtStopSignals caught;
  for (const Case& c : signalsDuringTheWrites()) {
    dos::forgetStopSignal();
    expectNoUnfinishedTarget(c);
  }
}

TEST(UnfinishedTargets, AStopSignalWithTheLastPieceOfTheCopyEndsTheRunWithoutATarget) {
  CaughtStopSignals caught;
  for (const Case& c : signalsWithTheCopy()) {
    dos::forgetStopSignal();
    expectNoUnfinishedTarget(c);
  }
}

// The copy that a refused letter leaves is the target of the next pass,
// which converts it; nothing else stays behind.
TEST(UnfinishedTargets, ARefusedLetterThenAKnownOneConvertsTheTarget) {
  TempDir dir;
  const Bytes input = wavFile(11025, 3000);
  dir.write("IN.WAV", input);
  const InProcessRun run = runInProcess(dir, "IN.WAV OUT.VOC X", "v\n", [](dos::HostCalls&) {});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(count(run.screen, "Copying IN.WAV to OUT.VOC..."), 2u) << run.screen;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"IN.WAV", "OUT.VOC"}));
  const Bytes output = dir.read("OUT.VOC");
  EXPECT_EQ(std::string(output.begin(), output.begin() + 8), "Creative");
  EXPECT_EQ(dir.read("IN.WAV"), input);
}

}  // namespace
}  // namespace pelatone::testing
