// Host faults that must each be reported with the file they concern, the
// code that fits them and the host's reason, run in the test's own process
// through the host calls. Each row checks the status, the whole line on
// standard error and the folder, entry by entry, before and after.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "support/folder_state.h"
#include "support/in_process_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace pelatone::testing {
namespace {

using Injection = std::function<void(dos::HostCalls&, int& faults)>;

// The close of the unnamed copy's descriptor, once it is linked under its
// name, fails with EIO. With `takeName`, another file takes the name just
// before the first link, so that the copy goes over it by a hidden name.
Injection closeAfterLinkFails(std::string name, bool takeName) {
  return [name, takeName](dos::HostCalls& host, int& faults) {
    auto linked = std::make_shared<int>(-1);
    host.linkat = [linked, name, takeName, tries = 0, real = host.linkat](
                      int fromDirectory, const char* from, int toDirectory, const char* to,
                      int flags) mutable {
      if (takeName && ++tries == 1 && std::string_view(to).ends_with(name)) {
        std::ofstream(to) << "made meanwhile\n";
        errno = EEXIST;
        return -1;
      }
      const int result = real(fromDirectory, from, toDirectory, to, flags);
      if (result == 0) *linked = (flags & AT_EMPTY_PATH) ? fromDirectory : -2;
      return result;
    };
    host.close = [linked, &faults, real = host.close](int fd) {
      const int result = real(fd);
      if (fd != *linked) return result;
      ++faults;
      errno = EIO;
      return -1;
    };
  };
}

// The stat of a path that ends in `name` fails with the errno.
Injection statFails(std::string name, int hostErrno) {
  return [name, hostErrno](dos::HostCalls& host, int& faults) {
    host.stat = [&faults, name, hostErrno, real = host.stat](const char* path, struct stat* info) {
      if (!std::string_view(path).ends_with(name)) return real(path, info);
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

// The named call fails with the errno for a path that ends in `name`.
Injection renameFails(std::string name, int hostErrno) {
  return [name, hostErrno](dos::HostCalls& host, int& faults) {
    host.rename = [&faults, name, hostErrno, real = host.rename](const char* from,
                                                                 const char* to) {
      if (!std::string_view(to).ends_with(name)) return real(from, to);
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

Injection openFails(std::string name, int hostErrno) {
  return [name, hostErrno](dos::HostCalls& host, int& faults) {
    host.open = [&faults, name, hostErrno, real = host.open](const char* path, int flags,
                                                             mode_t mode) {
      if (!std::string_view(path).ends_with(name)) return real(path, flags, mode);
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

Injection copyFails(int hostErrno) {
  return [hostErrno](dos::HostCalls& host, int& faults) {
    host.copyFileRange = [&faults, hostErrno](int, off_t*, int, off_t*, size_t,
                                              unsigned) -> ssize_t {
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

// The listing of the folder whose path ends in `name` fails.
Injection listingFails(std::string name, int hostErrno) {
  return [name, hostErrno](dos::HostCalls& host, int& faults) {
    host.readDirectory = [&faults, name, hostErrno, real = host.readDirectory](
                             const char* path, std::vector<std::string>& names) {
      if (!std::string_view(path).ends_with(name)) return real(path, names);
      ++faults;
      errno = hostErrno;
      return -1;
    };
  };
}

struct FaultRow {
  std::string what;
  std::map<std::string, Bytes> files;
  std::string tail;
  Injection inject;
  int status;
  std::string errors;  // the whole of standard error
  /// Entries after the run that were not there before, or that changed.
  std::set<std::string> made;
};

TEST(NamedFaults, EachFaultIsReportedWithItsFileItsCodeAndTheHostsReason) {
  const Bytes wav = wavFile(11025, 3000);
  const Bytes old = {'o', 'l', 'd', '\n'};
  const FaultRow rows[] = {
      {"close after the link fails: the name made is removed again",
       {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V", closeAfterLinkFails("OUT.VOC", false), 1,
       "pelatone: 'OUT.VOC': error 57: Device I/O error; input/output error\n", {}},
      {"close after the link fails over a file made meanwhile",
       {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V", closeAfterLinkFails("OUT.VOC", true), 1,
       "pelatone: 'OUT.VOC': error 57: Device I/O error; input/output error; the file that "
       "stood there is replaced by an unfinished copy\n",
       {"OUT.VOC"}},
      {"no room at the rename onto an existing output",
       {{"IN.WAV", wav}, {"OLD.VOC", old}}, "IN.WAV OLD.VOC V", renameFails("OLD.VOC", ENOSPC),
       1, "pelatone: 'OLD.VOC': error 61: Disk is full; no space left on device\n", {}},
      {"quota in the copy", {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V", copyFails(EDQUOT), 1,
       "pelatone: 'OUT.VOC': error 61: Disk is full; disk quota exceeded\n", {}},
      {"no room in the copy", {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V", copyFails(ENOSPC), 1,
       "pelatone: 'OUT.VOC': error 61: Disk is full; no space left on device\n", {}},
      {"no descriptor left for the input", {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V",
       openFails("IN.WAV", EMFILE), 1, "pelatone: 'IN.WAV': error 4: Too many open files\n", {}},
      {"no descriptor left in the system", {{"IN.WAV", wav}}, "IN.WAV OUT.VOC V",
       openFails("IN.WAV", ENFILE), 1,
       "pelatone: 'IN.WAV': error 4: Too many open files; too many open files in system\n", {}},
      {"the output's folder cannot be listed in its lookup", {{"IN.WAV", wav}, {"OUT/KEEP", old}},
       "IN.WAV OUT\\OUT.VOC V", listingFails("OUT", EACCES), 1,
       "pelatone: 'OUT\\OUT.VOC': error 70: Permission denied\n", {}},
      {"a folder on the way cannot be looked at", {{"SUB/A.WAV", wav}}, "SUB\\*.WAV *.VOC V",
       statFails("SUB", EIO), 1,
       "pelatone: 'SUB': error 57: Device I/O error; input/output error\n", {}},
      {"a folder on the way to one input refused", {{"SUB/A.WAV", wav}}, "SUB\\A.WAV A.VOC V",
       statFails("SUB", EACCES), 1,
       "pelatone: 'SUB': error 75: Path/File access error; permission denied\n", {}},
      {"the searched folder cannot be read", {{"A.WAV", wav}}, "*.WAV *.VOC V",
       listingFails(".", EIO), 1, "pelatone: '.': error 57: Device I/O error; input/output error\n",
       {}},
  };
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    for (const auto& [name, bytes] : row.files) {
      std::filesystem::create_directories((dir / name).parent_path());
      dir.write(name, bytes);
    }
    const FolderState before = folderState(dir.path());
    int faults = 0;
    const InProcessRun run = runInProcess(
        dir, row.tail, "", [&](dos::HostCalls& host) { row.inject(host, faults); });

    EXPECT_GT(faults, 0) << "the fault never struck";
    EXPECT_EQ(run.status, row.status) << run.screen;
    EXPECT_EQ(run.errors, row.errors);
    FolderState after = folderState(dir.path());
    FolderState expected = before;
    for (const std::string& name : row.made) {
      EXPECT_EQ(after.count(name), 1u) << name;
      after.erase(name);
      expected.erase(name);
    }
    EXPECT_EQ(after, expected);
  }
}

// A leftover of a run that is gone which cannot be removed is said, and the
// conversion goes on.
TEST(NamedFaults, ALeftoverThatCannotBeRemovedIsSaid) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string leftover = ".pelatone-" + std::to_string(child) + "-1-OLD.VOC";
  TempDir dir;
  dir.write("IN.WAV", wavFile(11025, 3000));
  dir.write("OLD.VOC", std::string("old\n"));
  dir.write(leftover, std::string("left\n"));
  FolderState expected = folderState(dir.path());
  expected.erase("OLD.VOC");
  int faults = 0;
  const InProcessRun run = runInProcess(dir, "IN.WAV OLD.VOC V", "", [&](dos::HostCalls& host) {
    host.unlink = [&, real = host.unlink](const char* path) {
      if (std::string_view(path) != leftover) return real(path);
      ++faults;
      errno = EACCES;
      return -1;
    };
  });
  EXPECT_EQ(faults, 1) << "the leftover was never tried";
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.errors, "pelatone: '" + leftover +
                            "' left behind by a run that is gone: could not remove it: "
                            "Path/File access error; permission denied\n");
  FolderState after = folderState(dir.path());
  EXPECT_EQ(after.erase("OLD.VOC"), 1u);
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace pelatone::testing

namespace pelatone::testing {
namespace {

// An input that another process appends to while it is copied: the output
// holds the length the input had at its open, and is byte for byte the
// conversion of the input as it was then, header and all.
TEST(GrowingInput, TheCopyTakesTheLengthAtTheOpenAndTheHeaderMatchesIt) {
  const Bytes input = wavFile(11025, 3000000);
  Bytes unchanged;
  {
    TempDir dir;
    dir.write("IN.WAV", input);
    ASSERT_EQ(runInProcess(dir, "IN.WAV OUT.WAV W", "", [](dos::HostCalls&) {}).status, 0);
    unchanged = dir.read("OUT.WAV");
    ASSERT_EQ(unchanged.size(), input.size());
  }
  for (const bool kernel : {true, false}) {
    SCOPED_TRACE(kernel ? "kernel copy" : "read and write");
    TempDir dir;
    dir.write("IN.WAV", input);
    int grown = 0;
    const auto grow = [&] {
      std::ofstream(dir / "IN.WAV", std::ios::binary | std::ios::app) << std::string(1 << 20, 'x');
      ++grown;
    };
    const InProcessRun run = runInProcess(dir, "IN.WAV OUT.WAV W", "", [&](dos::HostCalls& host) {
      if (kernel) {
        host.copyFileRange = [&, real = host.copyFileRange](int in, off_t* inOffset, int out,
                                                            off_t* outOffset, size_t count,
                                                            unsigned flags) {
          grow();
          return real(in, inOffset, out, outOffset, std::min<size_t>(count, 65536), flags);
        };
      } else {
        host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
          errno = EXDEV;
          return -1;
        };
        host.write = [&, real = host.write](int fd, const void* buffer, size_t count) {
          if (count > 4096) grow();
          return real(fd, buffer, count);
        };
      }
    });
    EXPECT_GT(grown, 1) << "the input never grew during its copy";
    EXPECT_EQ(run.status, 0) << run.screen << run.errors;
    const Bytes out = dir.read("OUT.WAV");
    EXPECT_EQ(out.size(), input.size());
    EXPECT_TRUE(out == unchanged) << "the output differs from the input's conversion";
  }
}

}  // namespace
}  // namespace pelatone::testing
