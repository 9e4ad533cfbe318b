#include "dos/command/command_interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/dos_failure_codes.h"
#include "support/folder_state.h"
#include "support/screen_file.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::failureCodeFor;

namespace fs = std::filesystem;
using pelatone::testing::bytesOf;
using pelatone::testing::ScopedWorkingDirectory;
using pelatone::testing::TempDir;
using Lines = std::vector<std::string>;

// Longer than the 8 bytes after which a copy is made to fail, NULs included.
const std::string kBell("RIFF\x24\x08\x00\x00WAVEfmt bell; rm -rf x $HOME", 36);

// A working directory with a few files, the DOS layer on it and a screen
// that writes into a file of its own.
class Sandbox {
 public:
  Sandbox() : cwd_(dir.path()) {
    dir.write("bell.wav", kBell);
    dir.write("old.voc", std::string(100, 'o'));
    dir.write("empty.wav", "");
    fs::create_directory(dir / "out");
    video.emplace(screen_.fd(), false);
  }
  ~Sandbox() { video.reset(); }

  CommandOutcome run(std::string_view command, const std::string& comspec = "") {
    CommandInterpreter interpreter(files, *video, comspec);
    return interpreter.run(command);
  }

  /// The screen's lines so far, split at CR LF.
  Lines screen() {
    video->flush();
    const std::string text = screen_.contents();
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }

  /// Every path below the working directory, directories ending in "/".
  std::set<std::string> tree() const { return pelatone::testing::folderPaths(dir.path()); }

  std::string content(const std::string& name) const {
    const auto bytes = dir.read(name);
    return {bytes.begin(), bytes.end()};
  }

  TempDir dir;
  HostCalls host;
  DosFiles files{host};
  std::optional<Video> video;

 private:
  pelatone::testing::ScreenFile screen_;
  ScopedWorkingDirectory cwd_;
};

const std::set<std::string> kStartTree = {"bell.wav", "old.voc", "empty.wav", "out/"};

std::set<std::string> startTreeWith(std::initializer_list<std::string> added) {
  std::set<std::string> tree = kStartTree;
  tree.insert(added);
  return tree;
}

const std::string kCopied = "        1 file(s) copied";
const std::string kNoneCopied = "        0 file(s) copied";

TEST(CommandInterpreterCopy, CopiesRefusesAndReportsAsDosDoes) {
  struct Case {
    std::string command;
    int failureCode;
    Lines screen;
    // The file that must then hold the bytes of bell.wav ("" for none),
    // and every path there is afterwards.
    std::string copy;
    std::set<std::string> tree;
  };
  const Case cases[] = {
      // The source is found without regard to case; the new target gets
      // its upper-case DOS name.
      {"copy BELL.WAV BELL.VOC", 0, {kCopied}, "BELL.VOC", startTreeWith({"BELL.VOC"})},
      {"COPY bell.wav bell.voc", 0, {kCopied}, "BELL.VOC", startTreeWith({"BELL.VOC"})},
      // An existing target, whatever its case, is overwritten in place.
      {"copy BELL.WAV OLD.VOC", 0, {kCopied}, "old.voc", kStartTree},
      // A target that is a directory receives nothing, under no name.
      {"copy BELL.WAV OUT", 75, {"File creation error", kNoneCopied}, "", kStartTree},
      {"copy bell.wav C:out\\", 75, {"File creation error", kNoneCopied}, "", kStartTree},
      {"copy bell.wav out/", 75, {"File creation error", kNoneCopied}, "", kStartTree},
      {"copy bell.wav .", 75, {"File creation error", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV X.VOC >nul", 0, {}, "X.VOC", startTreeWith({"X.VOC"})},
      {"Copy BELL.WAV X.VOC >NUL", 0, {}, "X.VOC", startTreeWith({"X.VOC"})},
      // Characters a shell would act on but DOS allows are plain name characters.
      {"copy BELL.WAV $HOME", 0, {kCopied}, "$HOME", startTreeWith({"$HOME"})},
      {"copy BELL.WAV IT'S.VOC", 0, {kCopied}, "IT'S.VOC", startTreeWith({"IT'S.VOC"})},
      {"copy BELL.WAV `ID`.VOC", 0, {kCopied}, "`ID`.VOC", startTreeWith({"`ID`.VOC"})},
      {"copy BELL.WAV $(ID)", 0, {kCopied}, "$(ID)", startTreeWith({"$(ID)"})},
      // A source and target that are the same file are left as they are.
      {"copy bell.wav BELL.WAV", 0, {"File cannot be copied onto itself", kNoneCopied}, "bell.wav",
       kStartTree},
      // Without a target nothing is copied: it is the empty name it stands for.
      {"copy BELL.WAV", 52, {"Required parameter missing"}, "bell.wav", kStartTree},
      {"copy OUT\\..\\BELL.WAV .", 75, {"File creation error", kNoneCopied}, "bell.wav",
       kStartTree},
      // "." and ".." are resolved within the name: the same DOS path is the
      // same name, even through a directory that does not exist.
      {"copy bell.wav NOSUCH\\..\\BELL.WAV", 0,
       {"File cannot be copied onto itself", kNoneCopied}, "bell.wav", kStartTree},
      {"copy NOSUCH\\..\\bell.wav out\\.\\X.VOC", 0, {kCopied}, "out/X.VOC",
       startTreeWith({"out/X.VOC"})},
      // Nothing is created for a source that is missing or a target directory that is.
      {"copy NONE.WAV X.VOC", 75, {"File not found - NONE.WAV", kNoneCopied}, "", kStartTree},
      {"copy OUT X.VOC", 75, {"File not found - OUT", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV NODIR\\X.VOC", 76, {"Path not found", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV NODIR\\", 76, {"Path not found", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV D:X.VOC", 68, {"Invalid drive specification"}, "", kStartTree},
      // Devices are unavailable, as the record file finds them.
      {"copy BELL.WAV LPT1:", 68, {"Invalid filename - LPT1:", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV con", 68, {"Invalid filename - con", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV Nul.Voc", 68, {"Invalid filename - Nul.Voc", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV out\\AUX:", 68, {"Invalid filename - out\\AUX:", kNoneCopied}, "",
       kStartTree},
      {"copy PRN X.VOC", 68, {"Invalid filename - PRN", kNoneCopied}, "", kStartTree},
      // Names DOS refuses: nothing is created, nothing is run. Only blanks
      // split the command, so ";", "|", "<", ">", "=", "," stay in the name.
      {"copy BELL.WAV a;rm", 64, {"Invalid filename - a;rm", kNoneCopied}, "", kStartTree},
      {"copy bell.wav;rm X.VOC", 64, {"Invalid filename - bell.wav;rm", kNoneCopied}, "",
       kStartTree},
      {"copy BELL.WAV \"X.VOC\"", 64, {"Invalid filename - \"X.VOC\"", kNoneCopied}, "",
       kStartTree},
      {"copy BELL.WAV x|y", 64, {"Invalid filename - x|y", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV x>nul", 64, {"Invalid filename - x>nul", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV x<y", 64, {"Invalid filename - x<y", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV a=b,c", 64, {"Invalid filename - a=b,c", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV X*.VOC", 64, {"Invalid filename - X*.VOC", kNoneCopied}, "", kStartTree},
      {"copy BELL.WAV TOOLONGNAME.VOC", 64,
       {"Invalid filename - TOOLONGNAME.VOC", kNoneCopied}, "", kStartTree},
      // A name with a blank arrives as two words; no DOS name holds a blank.
      {"copy a;rm -rf x", 64, {"Too many parameters - x"}, "", kStartTree},
      {"copy BELL.WAV my file.voc >nul", 64, {}, "", kStartTree},
      {"copy", 64, {"Required parameter missing"}, "", kStartTree},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const CommandOutcome outcome = box.run(c.command);
    EXPECT_EQ(outcome.start, CommandOutcome::Start::started) << c.command;
    EXPECT_TRUE(outcome.outcomeKnown) << c.command;
    EXPECT_EQ(failureCodeFor(outcome.failure), c.failureCode) << c.command;
    EXPECT_EQ(box.screen(), c.screen) << c.command;
    if (!c.copy.empty()) {
      EXPECT_EQ(box.content(c.copy), kBell) << c.command;
    }
    EXPECT_EQ(box.tree(), c.tree) << c.command;
    EXPECT_EQ(box.content("bell.wav"), kBell) << c.command;
  }
}

TEST(CommandInterpreterCopy, EmptyFileIsCopied) {
  Sandbox box;
  box.dir.write("E.VOC", "left over");
  EXPECT_EQ(failureCodeFor(box.run("copy EMPTY.WAV e.voc").failure), 0);
  EXPECT_EQ(box.content("E.VOC"), "");
}

// A source check sees the source's first bytes and length before anything
// is made; a source it refuses is not copied and no target is made.
TEST(CommandInterpreterCopy, ASourceCheckSeesTheHeadAndARefusedSourceMakesNothing) {
  struct Recorder final : SourceCheck {
    bool accepts(CopySource& source) override {
      head.assign(source.head().begin(), source.head().end());
      length = source.length();
      std::array<std::uint8_t, 4> further{};
      const std::optional<std::size_t> moved = source.readAt(32, further);
      tail = moved ? std::string(further.begin(), further.begin() + *moved) : "failed";
      return accept;
    }
    bool accept = true;
    std::string head, tail;
    std::uint64_t length = 0;
  };
  for (const bool accept : {false, true}) {
    Sandbox box;
    box.dir.write("long.wav", std::string(200, 'L') + "end");
    Recorder check;
    check.accept = accept;
    CommandInterpreter interpreter(box.files, *box.video, "");
    const CommandOutcome outcome =
        interpreter.run("copy long.wav new.voc", CopyTarget::replaced, &check);
    EXPECT_EQ(failureCodeFor(outcome.failure), 0);
    EXPECT_EQ(outcome.declined, !accept);
    EXPECT_EQ(check.head, std::string(128, 'L'));
    EXPECT_EQ(check.length, 203u);
    EXPECT_EQ(check.tail, "LLLL");
    if (accept) {
      EXPECT_EQ(box.content("NEW.VOC"), std::string(200, 'L') + "end");
    } else {
      EXPECT_EQ(box.tree(), startTreeWith({"long.wav"}));
      EXPECT_EQ(box.screen(), Lines{kNoneCopied});
    }
  }
}

// A source that cannot be read for its check fails the copy as the
// source's failure, before anything is made: the head's own read, or a
// read the check makes further on.
TEST(CommandInterpreterCopy, ASourceReadFailingForItsCheckFailsTheCopyOnTheSource) {
  struct ReadsFurther final : SourceCheck {
    bool accepts(CopySource& source) override {
      ++calls;
      std::array<std::uint8_t, 4> further{};
      return source.readAt(40, further).has_value();
    }
    int calls = 0;
  };
  for (const int failingRead : {1, 2}) {
    Sandbox box;
    box.host.pread = [real = box.host.pread, failingRead, reads = 0](
                         int fd, void* buffer, size_t count, off_t offset) mutable -> ssize_t {
      if (++reads == failingRead) {
        errno = EIO;
        return -1;
      }
      return real(fd, buffer, count, offset);
    };
    ReadsFurther check;
    CommandInterpreter interpreter(box.files, *box.video, "");
    const CommandOutcome outcome =
        interpreter.run("copy BELL.WAV X.VOC", CopyTarget::keptOpen, &check);
    EXPECT_EQ(failureCodeFor(outcome.failure), 57) << failingRead;
    EXPECT_TRUE(outcome.sourceFailed) << failingRead;
    EXPECT_FALSE(outcome.declined) << failingRead;
    EXPECT_EQ(outcome.targetHandle, -1) << failingRead;
    EXPECT_EQ(check.calls, failingRead - 1) << failingRead;
    EXPECT_EQ(box.tree(), kStartTree) << failingRead;
  }
}

// Host failures, injected where the real system cannot be made to fail.
TEST(CommandInterpreterCopy, HostFailuresGiveTheirCodeAndLeaveNoTarget) {
  using Inject = std::function<void(HostCalls&)>;
  // A creation: of a name, or of an unnamed file in a directory.
  const auto creates = [](int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  };
  const auto failCreate = [creates](int hostErrno) -> Inject {
    return [hostErrno, creates](HostCalls& host) {
      host.open = [real = host.open, hostErrno, creates](const char* path, int flags,
                                                         mode_t mode) {
        if (creates(flags)) {
          errno = hostErrno;
          return -1;
        }
        return real(path, flags, mode);
      };
    };
  };
  const auto failSourceOpen = [creates](int hostErrno) -> Inject {
    return [hostErrno, creates](HostCalls& host) {
      host.open = [real = host.open, hostErrno, creates](const char* path, int flags,
                                                         mode_t mode) {
        if (!creates(flags)) {
          errno = hostErrno;
          return -1;
        }
        return real(path, flags, mode);
      };
    };
  };
  // The first 8 bytes arrive, then the call fails.
  const auto failKernelCopy = [](int hostErrno) -> Inject {
    return [hostErrno](HostCalls& host) {
      host.copyFileRange = [real = host.copyFileRange, hostErrno, calls = 0](
                               int in, off_t* inOffset, int out, off_t* outOffset, size_t,
                               unsigned flags) mutable -> ssize_t {
        if (++calls == 1) return real(in, inOffset, out, outOffset, 8, flags);
        errno = hostErrno;
        return -1;
      };
    };
  };
  const auto failBufferWrite = [](int hostErrno) -> Inject {
    return [hostErrno](HostCalls& host) {
      host.copyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
        errno = EXDEV;
        return -1;
      };
      host.write = [real = host.write, hostErrno](int fd, const void* buffer,
                                                  size_t count) -> ssize_t {
        if (hostErrno == 0) return real(fd, buffer, count / 2);  // a short write
        errno = hostErrno;
        return -1;
      };
    };
  };
  struct Case {
    const char* what;
    Inject inject;
    const char* target;
    int failureCode;
    std::string message;
  };
  const Case cases[] = {
      {"write-protected", failCreate(EROFS), "X.VOC", 70, "Access denied"},
      {"refused creation", failCreate(EACCES), "X.VOC", 70, "Access denied"},
      {"no directory entry left", failCreate(ENOSPC), "X.VOC", 61, "Insufficient disk space"},
      {"source refused", failSourceOpen(EACCES), "X.VOC", 70, "Access denied - BELL.WAV"},
      // A source that cannot be opened seems missing, unless DOS has a
      // message for the cause or the disk failed.
      {"source locked", failSourceOpen(ETXTBSY), "X.VOC", 70, "Access denied - BELL.WAV"},
      {"source on a failing disk", failSourceOpen(EIO), "X.VOC", 57, "Access denied - BELL.WAV"},
      {"source gone", failSourceOpen(ENOENT), "X.VOC", 75, "File not found - BELL.WAV"},
      {"source unopenable", failSourceOpen(EBADF), "X.VOC", 75, "File not found - BELL.WAV"},
      {"disk full mid-copy", failKernelCopy(ENOSPC), "X.VOC", 61, "Insufficient disk space"},
      {"disk full over an old file", failKernelCopy(ENOSPC), "OLD.VOC", 61,
       "Insufficient disk space"},
      {"I/O error mid-copy", failKernelCopy(EIO), "X.VOC", 57, "File creation error"},
      {"disk full in the buffer loop", failBufferWrite(ENOSPC), "X.VOC", 61,
       "Insufficient disk space"},
      {"short write", failBufferWrite(0), "X.VOC", 61, "Insufficient disk space"},
      {"write-protected in the buffer loop", failBufferWrite(EROFS), "X.VOC", 70,
       "Access denied"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    c.inject(box.host);
    const CommandOutcome outcome = box.run("copy BELL.WAV " + std::string(c.target));
    EXPECT_TRUE(outcome.outcomeKnown) << c.what;
    EXPECT_EQ(failureCodeFor(outcome.failure), c.failureCode) << c.what;
    EXPECT_EQ(box.screen(), (Lines{c.message, kNoneCopied})) << c.what;
    // A half-written copy is removed; a file that stood under the name
    // keeps what it held.
    EXPECT_EQ(box.tree(), kStartTree) << c.what;
    EXPECT_EQ(box.dir.read("old.voc"), bytesOf(std::string(100, 'o'))) << c.what;
  }
}

std::string dosPathOf(const fs::path& hostPath) {
  std::string path = "C:";
  for (char c : hostPath.string()) path += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  return path;
}

void setChangeTime(const fs::path& path, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const timespec when{std::mktime(&local), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(CommandInterpreterDir, ListsTheEntryWithItsSizeInBytes) {
  Sandbox box;
  box.dir.write("big.raw", std::string(123456, 'r'));
  setChangeTime(box.dir / "big.raw", 2026, 3, 4, 13, 5);
  const CommandOutcome outcome = box.run("dir BIG.RAW");
  EXPECT_TRUE(outcome.outcomeKnown);
  EXPECT_EQ(failureCodeFor(outcome.failure), 0);
  EXPECT_EQ(box.screen(), (Lines{"", " Volume in drive C has no label",
                                 " Directory of " + dosPathOf(box.dir.path()), "",
                                 "BIG      RAW     123456 03-04-26   1:05p",
                                 "        1 file(s)         123456 bytes"}));
}

TEST(CommandInterpreterDir, ListsADirectoryAsDosSeesIt) {
  Sandbox box;
  box.dir.write("out/b.wav", "12345");
  box.dir.write("out/readme", "1");
  box.dir.write("out/Long host name.wav", "invisible to DOS");
  fs::create_directory(box.dir / "out" / "sub");
  for (const char* name : {"out/b.wav", "out/readme", "out/sub"})
    setChangeTime(box.dir / name, 1999, 12, 31, 0, 30);
  EXPECT_EQ(failureCodeFor(box.run("DIR out").failure), 0);
  EXPECT_EQ(box.screen(), (Lines{"", " Volume in drive C has no label",
                                 " Directory of " + dosPathOf(box.dir / "out"), "",
                                 "B        WAV          5 12-31-99  12:30a",
                                 "README                1 12-31-99  12:30a",
                                 "SUB          <DIR>      12-31-99  12:30a",
                                 "        3 file(s)              6 bytes"}));
}

TEST(CommandInterpreterDir, MissingEntryOrRedirectedListing) {
  struct Case {
    const char* command;
    int failureCode;
    Lines screen;
  };
  const Case cases[] = {
      {"dir NONE.VOC", 75, {"File not found"}},
      {"dir NODIR\\BELL.WAV", 75, {"File not found"}},
      {"dir a;b", 75, {"File not found"}},
      {"dir BELL.WAV >nul", 0, {}},
      {"dir NONE.VOC >nul", 75, {}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const CommandOutcome outcome = box.run(c.command);
    EXPECT_EQ(failureCodeFor(outcome.failure), c.failureCode) << c.command;
    EXPECT_EQ(box.screen(), c.screen) << c.command;
  }
}

TEST(CommandInterpreter, OtherCommandsAreBadCommands) {
  struct Case {
    const char* command;
    Lines screen;
  };
  const Case cases[] = {
      {"del BELL.WAV", {"Bad command or file name"}},
      {"copy;rm BELL.WAV X.VOC", {"Bad command or file name"}},
      {"TYPE BELL.WAV >NUL", {}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const CommandOutcome outcome = box.run(c.command);
    EXPECT_TRUE(outcome.outcomeKnown) << c.command;
    EXPECT_NE(failureCodeFor(outcome.failure), 0) << c.command;
    EXPECT_EQ(box.screen(), c.screen) << c.command;
    EXPECT_EQ(box.tree(), kStartTree) << c.command;
  }
}

// A script that stands in for another command interpreter: it records its
// arguments one a line, and writes one line of its own to the screen.
fs::path writeRecordingProgram(const TempDir& where) {
  const fs::path script = where / "recorder";
  std::ofstream(script) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << (where / "arguments").string() << "'\n"
                        << "printf 'recorder ran\\r\\n'\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

TEST(CommandInterpreterComspec, AnotherProgramIsStartedDirectlyWithTheCommand) {
  Sandbox box;
  TempDir programDir;
  const fs::path program = writeRecordingProgram(programDir);
  for (char c : std::string("Copying...")) box.video->putCharacter(static_cast<std::uint8_t>(c), 7);
  box.video->putCharacter('!', 7);  // the cursor stands in mid-line

  const std::string command = "copy bell.wav a;touch b|c $HOME >nul";
  const CommandOutcome outcome = box.run(command, program.string());

  EXPECT_EQ(outcome.start, CommandOutcome::Start::started);
  EXPECT_FALSE(outcome.outcomeKnown);
  EXPECT_EQ(programDir.read("arguments"), bytesOf("/C\n" + command + "\n"));
  // The screen was sent out before the program wrote to it; nothing of the
  // command was carried out by anybody.
  EXPECT_EQ(box.screen(), (Lines{"Copying...!recorder ran"}));
  EXPECT_EQ(box.tree(), kStartTree);
  EXPECT_EQ(box.video->cursorColumn(), 1);
}

TEST(CommandInterpreterComspec, CommandComIsBuiltInAndOthersMustExist) {
  TempDir programDir;
  std::ofstream(programDir / "notexec") << "#!/bin/sh\n";
  struct Case {
    std::string comspec;
    bool builtIn;
  };
  const Case cases[] = {
      {"", true},
      {"C:\\COMMAND.COM", true},
      {"\\DOS\\command.com", true},
      {"/usr/lib/Command.Com", true},
      {"/nonexistent/COMMAND.EXE", false},
      {"/nonexistent/COMMAND.COM.SH", false},
      {(programDir / "notexec").string(), false},
      {programDir.path().string(), false},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const CommandOutcome outcome = box.run("copy BELL.WAV X.VOC", c.comspec);
    EXPECT_EQ(outcome.outcomeKnown, c.builtIn) << c.comspec;
    EXPECT_EQ(outcome.start,
              c.builtIn ? CommandOutcome::Start::started : CommandOutcome::Start::failed)
        << c.comspec;
    EXPECT_EQ(box.dir.exists("X.VOC"), c.builtIn) << c.comspec;
  }
}

}  // namespace
}  // namespace pelatone::dos
