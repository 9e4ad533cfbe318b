// Faults that must never pass for success, run in the test's own process
// through the host calls: a stat that fails during the wildcard search, a
// read error in the middle of a reply, and EINTR on every host call. Each
// row checks the status, the line on standard error and the folder, entry
// by entry, before and after.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "support/folder_state.h"
#include "support/in_process_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

using Injection = std::function<void(dos::HostCalls&, int& faults)>;
using Files = std::map<std::string, Bytes>;

const Injection noFault = [](dos::HostCalls&, int&) {};

// The stat of the entry `name` fails with the errno.
Injection statFails(std::string name, int hostErrno) {
  return [name, hostErrno](dos::HostCalls& host, int& faults) {
    host.stat = [&faults, name, hostErrno, real = host.stat](const char* path,
                                                             struct stat* info) {
      if (!std::string_view(path).ends_with(name)) return real(path, info);
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

// The keyboard reads its replies a byte at a time; the read of the
// `byte`-th of them fails with EIO.
Injection replyReadFails(int byte) {
  return [byte](dos::HostCalls& host, int& faults) {
    host.read = [&faults, byte, real = host.read, bytes = 0](int fd, void* buffer,
                                                             size_t count) mutable -> ssize_t {
      if (count == 1 && ++bytes == byte) {
        ++faults;
        errno = EIO;
        return -1;
      }
      return real(fd, buffer, count);
    };
  };
}

void makeFolder(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

struct FaultRow {
  std::string what;
  Files files;
  std::string tail;
  std::string replies;
  Injection inject;
  int status;
  std::string errorsStart;  // standard error begins with this line
  std::string screenEnd;
  /// Entries after the run that were not there before (the outputs made);
  /// every other entry must be as it was.
  std::set<std::string> made;
};

TEST(PassedOver, NoFaultPassesForSuccess) {
  const Bytes wav = wavFile(11025, 3000);
  const Bytes raw = rawFile(3000);
  const std::string breakOff = "*Break*\r\n";
  const FaultRow rows[] = {
      // A file the search cannot look at is no file to pass over.
      {"refused stat in the search", {{"A.WAV", wav}, {"B.WAV", wav}, {"C.WAV", wav}},
       "*.WAV *.VOC V", "", statFails("B.WAV", EACCES), 1,
       "pelatone: 'B.WAV': error 75: Path/File access error; permission denied\n",
       reportBlock("Path/File access error", "Please enter a valid path and file.", 75), {}},
      {"device error in a stat in the search", {{"A.WAV", wav}, {"B.WAV", wav}}, "*.WAV *.VOC V",
       "", statFails("B.WAV", EIO), 1,
       "pelatone: 'B.WAV': error 57: Device I/O error; input/output error\n",
       reportBlock("Internal", "None. Error in program code.", 57), {}},
      {"link loop in the search", {{"A.WAV", wav}, {"B.WAV", wav}}, "*.WAV *.VOC V", "",
       statFails("B.WAV", ELOOP), 1,
       "pelatone: 'B.WAV': error 75: Path/File access error; too many levels of symbolic links\n",
       reportBlock("Path/File access error", "Please enter a valid path and file.", 75), {}},
      // A name gone since the listing is no match; the rest convert.
      {"a name gone during the search", {{"A.WAV", wav}, {"B.WAV", wav}}, "*.WAV *.VOC V", "",
       statFails("B.WAV", ENOENT), 0, "", "Converting MicroSoft WAV to Creative Labs VOC...\r\n\r\n",
       {"A.VOC"}},
      // "Door bell" cut to "Doo" by a read error is no description.
      {"read error in the description", {{"IN.WAV", wav}}, "IN.WAV OUT.SND S", "Door bell\n",
       replyReadFails(4), 1, "pelatone: read error: Input/output error", breakOff, {}},
      {"read error in the description, in place", {{"IN.WAV", wav}}, "IN.WAV IN.WAV S",
       "Door bell\n", replyReadFails(4), 1, "pelatone: read error: Input/output error", breakOff,
       {}},
      // A size of 20000 cut to 2000 is no size.
      {"read error in the size", {{"IN.RAW", raw}}, "IN.RAW OUT.SND S", "8000\n20000\nDoor bell\n",
       replyReadFails(10), 1, "pelatone: read error: Input/output error", breakOff, {}},
      {"read error in the first reply", {{"IN.WAV", wav}}, "", "IN.WAV\nOUT.VOC\nV\n",
       replyReadFails(1), 1, "pelatone: read error: Input/output error", breakOff, {}},
  };
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    makeFolder(dir, row.files);
    const FolderState before = folderState(dir.path());
    int faults = 0;
    const InProcessRun run = runInProcess(
        dir, row.tail, row.replies, [&](dos::HostCalls& host) { row.inject(host, faults); });

    EXPECT_GT(faults, 0) << "the fault never struck";
    EXPECT_EQ(run.status, row.status) << run.screen;
    if (row.errorsStart.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_TRUE(run.errors.starts_with(row.errorsStart)) << run.errors;
      EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    }
    EXPECT_TRUE(run.screen.ends_with(row.screenEnd)) << run.screen;
    FolderState after = folderState(dir.path());
    for (const std::string& name : row.made) EXPECT_EQ(after.erase(name), 1u) << name;
    EXPECT_EQ(after, before);
  }
}

// Every host call, on every try, is first interrupted by a signal (EINTR);
// the run goes as it goes without the interruptions, call for call. A close
// releases its descriptor before it reports EINTR, as Linux does.
struct Interruptions {
  std::map<std::string, int> struck;  // by call
};

template <typename Call>
void interruptFirstTry(Call& call, const std::string& name, Interruptions& seen) {
  // The arguments are passed on as they come: a directory listing fills
  // the caller's vector.
  call = [&seen, name, real = call, interruptNext = true](auto&&... arguments) mutable {
    if (interruptNext) {
      interruptNext = false;
      ++seen.struck[name];
      errno = EINTR;
      return decltype(real(arguments...))(-1);
    }
    interruptNext = true;
    return real(arguments...);
  };
}

void interruptEveryCall(dos::HostCalls& host, Interruptions& seen) {
  interruptFirstTry(host.open, "open", seen);
  host.close = [&seen, real = host.close](int fd) {
    real(fd);
    ++seen.struck["close"];
    errno = EINTR;
    return -1;
  };
  interruptFirstTry(host.pread, "pread", seen);
  interruptFirstTry(host.pwrite, "pwrite", seen);
  interruptFirstTry(host.read, "read", seen);
  interruptFirstTry(host.write, "write", seen);
  interruptFirstTry(host.copyFileRange, "copyFileRange", seen);
  interruptFirstTry(host.ftruncate, "ftruncate", seen);
  interruptFirstTry(host.unlink, "unlink", seen);
  interruptFirstTry(host.rename, "rename", seen);
  interruptFirstTry(host.linkat, "linkat", seen);
  interruptFirstTry(host.fchmod, "fchmod", seen);
  interruptFirstTry(host.writable, "writable", seen);
  interruptFirstTry(host.stat, "stat", seen);
  interruptFirstTry(host.lstat, "lstat", seen);
  interruptFirstTry(host.fstat, "fstat", seen);
  interruptFirstTry(host.readDirectory, "readDirectory", seen);
}

// The copy made through a buffer instead of the kernel's copy.
void noKernelCopy(dos::HostCalls& host) {
  host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
    errno = EXDEV;
    return -1;
  };
}

// The screen with the folder's own name, which the DIR listing shows in
// upper case, replaced by FOLDER.
std::string withFolderNamed(std::string screen, const TempDir& dir) {
  std::string name = dir.path().filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t at; (at = screen.find(name)) != std::string::npos;)
    screen.replace(at, name.size(), "FOLDER");
  return withFixedClock(screen);
}

TEST(PassedOver, EINTROnEveryCallChangesNothing) {
  const Bytes wav = wavFile(11025, 3000);
  const struct {
    const char* what;
    Files files;
    std::string tail;
    std::string replies;
    std::function<void(dos::HostCalls&)> setting;  // in both runs
  } scenarios[] = {
      {"a wildcard run", {{"A.WAV", wav}, {"B.WAV", wav}}, "*.WAV *.VOC V", "", {}},
      {"a copy through a buffer", {{"IN.WAV", wav}}, "IN.WAV OUT.SND S", "Door bell\n",
       noKernelCopy},
      {"in place", {{"IN.WAV", wav}}, "IN.WAV IN.WAV V", "", {}},
      {"headerless data with its DIR listing", {{"IN.RAW", rawFile(300)}}, "IN.RAW OUT.SND S",
       "8000\n300\nDoor bell\n", {}},
      {"the end of input at the description", {{"IN.WAV", wav}}, "IN.WAV OUT.SND S", "", {}},
      // An existing output is replaced through a hidden copy, or keeps its
      // bytes when the copy is removed.
      {"an existing output replaced", {{"IN.WAV", wav}, {"OUT.SND", rawFile(50)}},
       "IN.WAV OUT.SND S", "Door bell\n", {}},
      {"an existing output, the end of input at the description",
       {{"IN.WAV", wav}, {"OUT.SND", rawFile(50)}}, "IN.WAV OUT.SND S", "", {}},
      // The restore of a short file converted in place sets its length.
      {"a short file in place, the end of input at the description",
       {{"IN.RAW", rawFile(100)}}, "IN.RAW IN.RAW S 8000 300", "", {}},
  };
  Interruptions seen;
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.what);
    TempDir plainDir;
    TempDir interruptedDir;
    makeFolder(plainDir, s.files);
    makeFolder(interruptedDir, s.files);
    const InProcessRun plain = runInProcess(plainDir, s.tail, s.replies, [&](dos::HostCalls& host) {
      if (s.setting) s.setting(host);
    });
    const InProcessRun interrupted =
        runInProcess(interruptedDir, s.tail, s.replies, [&](dos::HostCalls& host) {
          if (s.setting) s.setting(host);
          interruptEveryCall(host, seen);
        });
    EXPECT_EQ(interrupted.status, plain.status) << interrupted.screen;
    EXPECT_EQ(interrupted.errors, plain.errors);
    EXPECT_EQ(withFolderNamed(interrupted.screen, interruptedDir),
              withFolderNamed(plain.screen, plainDir));
    EXPECT_EQ(folderState(interruptedDir.path()), folderState(plainDir.path()));
  }
  // The sentinel: every call the scenarios make was interrupted.
  for (const char* call : {"open", "close", "pread", "pwrite", "read", "write", "copyFileRange",
                           "unlink", "rename", "linkat", "fchmod", "writable", "stat", "lstat",
                           "fstat", "readDirectory", "ftruncate"})
    EXPECT_GT(seen.struck[call], 0) << call << " was never called";
}

}  // namespace
}  // namespace pelatone::testing
