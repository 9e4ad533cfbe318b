// Whole runs in the test's own process on a real temporary directory, with
// host calls that fail the way a full disk, a write-protected disk, or a
// directory that changes under the program would. Every fault ends in its
// report and code, leaves the input as it was and leaves no half-made copy.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "run/machine.h"
#include "run/program.h"
#include "run/run_flow.h"
#include "support/in_process_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

namespace fs = std::filesystem;

// What an injected call can change, and what the test knows the input to be.
struct Scene {
  TempDir dir;
  std::string inputName;  // host path of the input in the directory
  Bytes input;            // the bytes the input holds
  int faults = 0;         // how often the injected fault struck
};

using Injection = std::function<void(dos::HostCalls&, Scene&)>;

struct FaultRun {
  int status;
  std::string screen;
};

FaultRun runWithFault(Scene& scene, const std::string& tail, const Injection& inject) {
  const InProcessRun run = runInProcess(scene.dir, tail, "",
                                        [&](dos::HostCalls& host) { inject(host, scene); });
  return {run.status, run.screen};
}

bool opensTheInput(const char* path, int flags) {
  return (flags & O_ACCMODE) == O_RDONLY && std::string_view(path).ends_with("IN.WAV");
}

bool asksToWrite(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0; }

// The injected faults.

Injection kernelCopyFillsTheDisk() {
  return [](dos::HostCalls& host, Scene& scene) {
    host.copyFileRange = [&scene, real = host.copyFileRange, calls = 0](
                             int in, off_t* inOffset, int out, off_t* outOffset, size_t,
                             unsigned flags) mutable -> ssize_t {
      if (++calls == 1) return real(in, inOffset, out, outOffset, 4096, flags);
      ++scene.faults;
      errno = ENOSPC;
      return -1;
    };
  };
}

Injection bufferCopyFillsTheDisk() {
  return [](dos::HostCalls& host, Scene& scene) {
    host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
      errno = EXDEV;
      return -1;
    };
    host.write = [&scene, real = host.write](int fd, const void* bytes, size_t count) {
      ++scene.faults;
      return real(fd, bytes, count / 2);
    };
  };
}

// The copy is whole; the header's write stops three bytes into its second
// record, and the rest finds the disk full.
Injection headerFillsTheDisk() {
  return [](dos::HostCalls& host, Scene& scene) {
    host.pwrite = [&scene, real = host.pwrite, calls = 0](int fd, const void* bytes,
                                                          size_t, off_t offset) mutable {
      if (++calls == 1) return real(fd, bytes, 11, offset);
      ++scene.faults;
      errno = ENOSPC;
      return ssize_t{-1};
    };
  };
}

Injection diskIsWriteProtected() {
  return [](dos::HostCalls& host, Scene& scene) {
    host.open = [&scene, real = host.open](const char* path, int flags, mode_t mode) {
      if (!asksToWrite(flags)) return real(path, flags, mode);
      ++scene.faults;
      errno = EROFS;
      return -1;
    };
  };
}

// Changes the directory when the copy opens the input, which the search has
// already found; then the real open sees what is left.
Injection onOpeningTheInput(std::function<void(Scene&)> change) {
  return [change](dos::HostCalls& host, Scene& scene) {
    host.open = [&scene, change, real = host.open](const char* path, int flags, mode_t mode) {
      if (scene.faults == 0 && opensTheInput(path, flags)) {
        ++scene.faults;
        change(scene);
      }
      return real(path, flags, mode);
    };
  };
}

void removeTheDirectory(Scene& scene) {
  fs::remove_all(scene.dir / "SUB");
  scene.input.clear();
}

void removeTheFile(Scene& scene) {
  fs::remove(scene.dir / scene.inputName);
  scene.input.clear();
}

void replaceTheFileByADirectory(Scene& scene) {
  fs::remove(scene.dir / scene.inputName);
  fs::create_directory(scene.dir / scene.inputName);
  scene.input.clear();
}

// A new file under the old name (a new inode, as an editor's save makes it).
void replaceTheFileByAnother(Scene& scene) {
  scene.input = sndFile(8000, 3000);
  scene.dir.write("NEW.TMP", scene.input);
  fs::rename(scene.dir / "NEW.TMP", scene.dir / scene.inputName);
}

const std::string kConverted =
    "\r\nChecking format of input file...\r\n\r\n"
    "The file was sampled at 11025 Hz.\r\n\r\n"
    "Converting MicroSoft WAV to Creative Labs VOC";

struct FaultCase {
  const char* what;
  std::string inputName;
  std::string tail;
  Injection inject;
  std::string screenEnd;  // the transcript from the copy's line to the end
  int status;
  std::vector<std::string> namesAfter;  // the directory's entries after the run
  std::size_t outputKeptFrom = 0;       // OUT.VOC equals the input from here on
};

TEST(Faults, EachFaultEndsInItsReportAndLeavesTheInputAndNoHalfCopy) {
  const std::string copying = "Copying IN.WAV to OUT.VOC...\r\n";
  const std::string diskFull = reportBlock("Disk is full", "Free up disk space.", 61);
  const std::string refused = reportBlock("Permission denied", "Unlock the file.", 70);
  const FaultCase cases[] = {
      {"the disk fills in the middle of the kernel copy", "IN.WAV", "IN.WAV OUT.VOC V",
       kernelCopyFillsTheDisk(), copying + diskFull, 1, {"IN.WAV"}},
      {"the disk fills in the middle of a write of the copy", "IN.WAV", "IN.WAV OUT.VOC V",
       bufferCopyFillsTheDisk(), copying + diskFull, 1, {"IN.WAV"}},
      // A target with half a header is no conversion: it is removed.
      {"the disk fills in the middle of the header", "IN.WAV", "IN.WAV OUT.VOC V",
       headerFillsTheDisk(), copying + kConverted + diskFull, 1, {"IN.WAV"}},
      {"the disk is write-protected", "IN.WAV", "IN.WAV OUT.VOC V", diskIsWriteProtected(),
       copying + refused, 1, {"IN.WAV"}},
      {"the directory vanishes between search and copy", "SUB/IN.WAV", "SUB\\IN.WAV OUT.VOC V",
       onOpeningTheInput(removeTheDirectory),
       "Copying SUB\\IN.WAV to OUT.VOC...\r\n" +
           reportBlock("Path not found", "Make sure that the path is correct.", 76),
       1, {}},
      {"the file vanishes between search and copy", "IN.WAV", "IN.WAV OUT.VOC V",
       onOpeningTheInput(removeTheFile),
       copying + reportBlock("Path/File access error", "Please enter a valid path and file.", 75),
       1, {}},
      {"the file is replaced by a directory between search and open", "IN.WAV",
       "IN.WAV OUT.VOC V", onOpeningTheInput(replaceTheFileByADirectory), copying + refused, 1,
       {"IN.WAV"}},
      // The copy is made of what the name holds when it is opened: the new
      // file, whole, and its header is the one read.
      {"the file is replaced by another between search and open", "IN.WAV",
       "IN.WAV OUT.VOC V", onOpeningTheInput(replaceTheFileByAnother),
       copying +
           "\r\nChecking format of input file...\r\n\r\n"
           "The file was sampled at 8000 Hz.\r\n\r\n"
           "Converting DSound SND Format to Creative Labs VOC...\r\n\r\n",
       0, {"IN.WAV", "OUT.VOC"}, 32},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    scene.inputName = c.inputName;
    scene.input = wavFile(11025, 200000);
    fs::create_directories((scene.dir / c.inputName).parent_path());
    scene.dir.write(c.inputName, scene.input);

    const FaultRun run = runWithFault(scene, c.tail, c.inject);

    EXPECT_GT(scene.faults, 0);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.screen.ends_with(c.screenEnd)) << run.screen;
    EXPECT_EQ(scene.dir.names(), c.namesAfter);
    if (!scene.input.empty()) {
      EXPECT_EQ(scene.dir.read(scene.inputName), scene.input);
    }
    if (scene.dir.exists("OUT.VOC")) {
      const Bytes output = scene.dir.read("OUT.VOC");
      ASSERT_EQ(output.size(), scene.input.size());
      EXPECT_TRUE(std::equal(output.begin() + static_cast<std::ptrdiff_t>(c.outputKeptFrom),
                             output.end(),
                             scene.input.begin() + static_cast<std::ptrdiff_t>(c.outputKeptFrom)));
    }
  }
}

}  // namespace
}  // namespace pelatone::testing
