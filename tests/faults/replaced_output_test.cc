// An output that already exists is replaced only by a finished conversion.
// Runs in the test's own process over a real temporary directory: whatever
// ends a run early (the end of input, a refused letter, a failing host call
// of any kind at any of its calls), the output name holds the old file or
// the finished conversion, the input is as it was, and no hidden copy stays
// behind; when its removal fails as well, a line on standard error names it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/folder_state.h"
#include "support/in_process_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

const Bytes kInput = wavFile(11025, 3000);
const Bytes kOldOutput = vocFile(0xA6, 500);

// A run onto OUT.VOC: its input, command line and replies.
struct Scenario {
  std::string inputName;
  Bytes input;
  std::string tail;
  std::string replies;
};

const Scenario kWavToVoc{"IN.WAV", kInput, "IN.WAV OUT.VOC V", ""};
// The size question follows the listing of the copy under the output name.
const Scenario kHeaderless{"IN.RAW", rawFile(3000), "IN.RAW OUT.VOC V", "8000\n3000\n"};

// The folder of each run: the input, and an old output under the name
// unless it is new.
struct Folder {
  TempDir dir;
  explicit Folder(bool oldOutput = true, const Scenario& scenario = kWavToVoc) {
    dir.write(scenario.inputName, scenario.input);
    if (!oldOutput) return;
    dir.write("OUT.VOC", kOldOutput);
    fs::permissions(dir / "OUT.VOC", fs::perms(0640));
  }
};

// The finished conversion of the input, as a run without faults makes it.
FolderState convertedBy(const Scenario& scenario) {
  Folder folder(false, scenario);
  const InProcessRun run =
      runInProcess(folder.dir, scenario.tail, scenario.replies, [](auto&) {});
  EXPECT_EQ(run.status, 0) << run.screen;
  return folderState(folder.dir.path());
}

const FolderState& converted() {
  static const FolderState state = convertedBy(kWavToVoc);
  return state;
}

std::string hiddenName(int count) {
  return ".pelatone-" + std::to_string(::getpid()) + "-" + std::to_string(count) + "-OUT.VOC";
}

// The host call struck at its `at`-th use (from 1) with `hostErrno`; for
// the calls that take a name, only where the name is a file of the folder.
using Strike = std::function<void(dos::HostCalls&, int at, int hostErrno, int& struck)>;

template <typename Call>
auto struckAt(Call real, int at, int hostErrno, int& struck) {
  return [real, at, hostErrno, &struck, calls = 0](auto... arguments) mutable {
    if (++calls == at) {
      ++struck;
      errno = hostErrno;
      return static_cast<decltype(real(arguments...))>(-1);
    }
    return real(arguments...);
  };
}

struct CallKind {
  const char* name;
  Strike strike;
};

const CallKind kCalls[] = {
    {"open", [](auto& h, int at, int e, int& s) { h.open = struckAt(h.open, at, e, s); }},
    {"fstat", [](auto& h, int at, int e, int& s) { h.fstat = struckAt(h.fstat, at, e, s); }},
    {"stat", [](auto& h, int at, int e, int& s) { h.stat = struckAt(h.stat, at, e, s); }},
    {"pread", [](auto& h, int at, int e, int& s) { h.pread = struckAt(h.pread, at, e, s); }},
    {"pwrite", [](auto& h, int at, int e, int& s) { h.pwrite = struckAt(h.pwrite, at, e, s); }},
    {"copy_file_range",
     [](auto& h, int at, int e, int& s) { h.copyFileRange = struckAt(h.copyFileRange, at, e, s); }},
    {"fchmod", [](auto& h, int at, int e, int& s) { h.fchmod = struckAt(h.fchmod, at, e, s); }},
    {"lstat", [](auto& h, int at, int e, int& s) { h.lstat = struckAt(h.lstat, at, e, s); }},
    {"faccessat",
     [](auto& h, int at, int e, int& s) { h.writable = struckAt(h.writable, at, e, s); }},
    {"rename", [](auto& h, int at, int e, int& s) { h.rename = struckAt(h.rename, at, e, s); }},
    {"linkat", [](auto& h, int at, int e, int& s) { h.linkat = struckAt(h.linkat, at, e, s); }},
    {"unlink", [](auto& h, int at, int e, int& s) { h.unlink = struckAt(h.unlink, at, e, s); }},
    // A failing close still closes, as close(2) does on Linux.
    {"close",
     [](auto& h, int at, int e, int& s) {
       h.close = [real = h.close, at, e, &s, calls = 0](int fd) mutable {
         const int result = real(fd);
         if (++calls != at) return result;
         ++s;
         errno = e;
         return -1;
       };
     }},
};

// Each call of a kind, struck in turn, over an old output and onto a new
// name: the output is the old one (or none) or the finished conversion,
// never anything else. Gives how many calls of the kind were struck.
int strikeEachCall(const Scenario& scenario, const FolderState& finished, const CallKind& kind,
                   int hostErrno, bool oldOutput) {
  const FolderState before = folderState(Folder(oldOutput, scenario).dir.path());
  int at = 1;
  for (;; ++at) {
    SCOPED_TRACE(scenario.tail + ": " + kind.name + " call " + std::to_string(at) +
                 ", errno " + std::to_string(hostErrno) +
                 (oldOutput ? ", over an old output" : ""));
    Folder folder(oldOutput, scenario);
    int struck = 0;
    const InProcessRun run =
        runInProcess(folder.dir, scenario.tail, scenario.replies,
                     [&](dos::HostCalls& host) { kind.strike(host, at, hostErrno, struck); });
    if (struck == 0) break;  // the run makes fewer calls of this kind
    const FolderState after = folderState(folder.dir.path());
    if (run.status == 0) {
      EXPECT_EQ(after, finished) << run.screen;
    } else {
      EXPECT_EQ(after, before) << run.screen;
      EXPECT_NE(run.errors.find("error "), std::string::npos) << run.errors;
    }
    if (oldOutput) {
      EXPECT_EQ(fs::status(folder.dir / "OUT.VOC").permissions(), fs::perms(0640));
    }
  }
  return at - 1;
}

TEST(ReplacedOutput, AFailingHostCallAtAnyPointLeavesTheOldOutputOrTheFinishedOne) {
  for (const bool oldOutput : {true, false}) {
    for (const CallKind& kind : kCalls) {
      for (const int hostErrno : {EIO, ENOSPC}) {
        const int struck = strikeEachCall(kWavToVoc, converted(), kind, hostErrno, oldOutput);
        // Sentinel: the kinds the conversion uses were struck at least
        // once; an old output is replaced from a hidden name, a new one is
        // given to an unnamed file.
        const std::string_view name = kind.name;
        const bool replacingOnly =
            name == "fchmod" || name == "rename" || name == "lstat" || name == "faccessat";
        if (name != "unlink" && (oldOutput ? name != "linkat" : !replacingOnly)) {
          EXPECT_GT(struck, 0) << kind.name << " was never called";
        }
      }
    }
  }
}

// The headerless questions list the copy under the output's name: a stat
// or fstat of the copy for that listing fails too.
TEST(ReplacedOutput, AFailingLookAtTheListedCopyLeavesTheOldOutputOrTheFinishedOne) {
  const FolderState finished = convertedBy(kHeaderless);
  for (const bool oldOutput : {true, false}) {
    for (const CallKind& kind : kCalls) {
      const std::string_view name = kind.name;
      if (name != "stat" && name != "fstat") continue;
      EXPECT_GT(strikeEachCall(kHeaderless, finished, kind, EIO, oldOutput), 0) << kind.name;
    }
  }
}

struct EarlyEnd {
  const char* what;
  std::string tail;
  std::string replies;
  int status;
};

TEST(ReplacedOutput, AnEndBeforeTheHeaderIsWrittenLeavesTheOldOutput) {
  const EarlyEnd cases[] = {
      {"the end of input at the description", "IN.WAV OUT.VOC S", "", 130},
      {"a refused letter, then the end of input", "IN.WAV OUT.VOC X", "", 130},
      {"a refused letter, then another", "IN.WAV OUT.VOC X", "y\n", 130},
  };
  for (const EarlyEnd& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const FolderState before = folderState(folder.dir.path());
    const InProcessRun run = runInProcess(folder.dir, c.tail, c.replies, [](auto&) {});
    EXPECT_EQ(run.status, c.status) << run.screen;
    EXPECT_EQ(folderState(folder.dir.path()), before);
  }
}

TEST(ReplacedOutput, TheFinishedConversionKeepsTheOldPermissionBits) {
  for (const unsigned bits : {0600u, 0640u, 0664u, 0444u | 0200u}) {
    SCOPED_TRACE(bits);
    Folder folder;
    fs::permissions(folder.dir / "OUT.VOC", fs::perms(bits));
    const mode_t umaskBefore = ::umask(077);
    const InProcessRun run = runInProcess(folder.dir, "IN.WAV OUT.VOC V", "", [](auto&) {});
    ::umask(umaskBefore);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(fs::status(folder.dir / "OUT.VOC").permissions(), fs::perms(bits));
    EXPECT_EQ(folderState(folder.dir.path()), converted());
  }
}

// The header's write finds the disk full, so the conversion is abandoned.
void headerFindsTheDiskFull(dos::HostCalls& host, int& struck) {
  host.pwrite = [&struck](int, const void*, size_t, off_t) -> ssize_t {
    ++struck;
    errno = ENOSPC;
    return -1;
  };
}

TEST(ReplacedOutput, ACopyThatCannotBeRemovedIsNamedOnStandardError) {
  Folder folder;
  const FolderState before = folderState(folder.dir.path());
  int struck = 0;
  int unlinks = 0;
  const InProcessRun run = runInProcess(folder.dir, "IN.WAV OUT.VOC V", "", [&](auto& host) {
    headerFindsTheDiskFull(host, struck);
    host.unlink = [&unlinks](const char*) {
      ++unlinks;
      errno = EACCES;
      return -1;
    };
  });
  EXPECT_GT(struck, 0);
  EXPECT_GT(unlinks, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("pelatone: '" + hiddenName(1) +
                            "' left behind as an unfinished copy for OUT.VOC: could not "
                            "remove it: "),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("error 61"), std::string::npos) << run.errors;
  // The old output stands; beside it only the hidden copy the line names.
  FolderState expected = before;
  const FolderState after = folderState(folder.dir.path());
  ASSERT_EQ(after.count(hiddenName(1)), 1u);
  expected[hiddenName(1)] = after.at(hiddenName(1));
  EXPECT_EQ(after, expected);
  fs::remove(folder.dir / hiddenName(1));
}

TEST(ReplacedOutput, AnInputInPlaceThatCannotBePutBackIsNamedOnStandardError) {
  TempDir dir;
  dir.write("IN.WAV", kInput);
  int struck = 0;
  const InProcessRun run = runInProcess(dir, "IN.WAV IN.WAV V", "", [&](dos::HostCalls& host) {
    // Half of the header reaches the file; the rest and every later write
    // fail, so the first bytes cannot be put back.
    host.pwrite = [&struck, real = host.pwrite](int fd, const void* bytes, size_t count,
                                                off_t offset) -> ssize_t {
      if (struck++ == 0) return real(fd, bytes, count / 2, offset);
      errno = EIO;
      return -1;
    };
  });
  EXPECT_GT(struck, 1);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("pelatone: 'IN.WAV' left behind with part of a new header: could "
                            "not put back its first bytes: "),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("error 57"), std::string::npos) << run.errors;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.WAV"});
}

}  // namespace
}  // namespace pelatone::testing
