#include "dos/files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::ScopedWorkingDirectory;
using pelatone::testing::TempDir;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() : cwd_(dir_.path()) {
    dir_.write("bell.wav", "bell");
    dir_.write("Mixed.Voc", "mixed");
    dir_.write("ABCDEFGH.IJ", "cut");
    std::filesystem::create_directory(dir_ / "Sounds");
    dir_.write("Sounds/drum.wav", "drum");
  }
  // A relative name is looked up from the working directory: its host path
  // is relative too.
  static std::string host(const std::string& name) { return name; }
  std::string absolute(const std::string& name) const { return (dir_ / name).string(); }

  TempDir dir_;
  ScopedWorkingDirectory cwd_;
  HostCalls calls_;
  DosFiles files_{calls_};
};

TEST_F(DosFilesTest, ResolvesNamesWithoutRegardToCase) {
  struct Case {
    std::string name;
    std::string hostPath;
    bool fileExists;
  };
  const Case cases[] = {
      {"BELL.WAV", host("bell.wav"), true},
      {"mixed.voc", host("Mixed.Voc"), true},
      {"sounds\\DRUM.WAV", host("Sounds/drum.wav"), true},
      {"SOUNDS/../SOUNDS/./drum.wav", host("Sounds/drum.wav"), true},
      {"c:bell.voc", host("BELL.VOC"), false},
      {"Sounds", host("Sounds"), false},  // a directory is no file
      {(dir_.path() / "sounds" / "drum.wav").string(), absolute("Sounds/drum.wav"), true},
      {"..\\" + dir_.path().filename().string() + "\\bell.wav", "../" +
           dir_.path().filename().string() + "/bell.wav", true},
  };
  for (const Case& c : cases) {
    const ResolvedName r = files_.resolve(c.name);
    EXPECT_EQ(r.problem, NameProblem::none) << c.name;
    EXPECT_EQ(r.hostPath, c.hostPath) << c.name;
    EXPECT_EQ(r.fileExists, c.fileExists) << c.name;
    EXPECT_TRUE(r.directoryExists) << c.name;
  }
}

// A name part too long for DOS is never cut to fit, so the file that the
// cut name would give is not found under the long name.
TEST_F(DosFilesTest, ANameTooLongForDosIsRefusedAndNeverCut) {
  for (const char* name : {"ABCDEFGHIJ", "MIXED.VOCALS", "abcdefghijklm", "Sounds\\drum.wave"}) {
    const ResolvedName r = files_.resolve(name);
    EXPECT_EQ(r.problem, NameProblem::badName) << name;
    EXPECT_FALSE(r.fileExists) << name;
  }
}

TEST_F(DosFilesTest, GivesTheDosPathAndTheDirectory) {
  const ResolvedName r = files_.resolve("sounds\\new.voc");
  std::string expected = "C:";
  for (const auto& part : std::filesystem::current_path().relative_path()) {
    expected += '\\';
    expected += part.string();
  }
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(r.dosPath, expected + "\\SOUNDS\\NEW.VOC");
  EXPECT_EQ(r.hostDirectory, host("Sounds"));
  EXPECT_EQ(r.hostPath, host("Sounds/NEW.VOC"));
  EXPECT_EQ(files_.resolve("..\\x.wav").dosPath,
            expected.substr(0, expected.rfind('\\')) + "\\X.WAV");
  EXPECT_EQ(files_.resolve(".").hostPath, ".");
  EXPECT_EQ(files_.resolve(".").hostDirectory, "..");
  EXPECT_EQ(files_.resolve("\\").dosPath, "C:\\");
  EXPECT_EQ(files_.resolve("/..").hostPath, "/");
  EXPECT_EQ(files_.resolve(absolute("Sounds/x.voc")).hostPath, absolute("Sounds/X.VOC"));
}

TEST_F(DosFilesTest, ExactMatchWinsOverOtherCases) {
  dir_.write("BELL.WAV", "upper");
  dir_.write("Bell.wav", "mixed");
  EXPECT_EQ(files_.resolve("BELL.WAV").hostPath, host("BELL.WAV"));
  EXPECT_EQ(files_.resolve("Bell.wav").hostPath, host("Bell.wav"));
  EXPECT_EQ(files_.resolve("bell.wav").hostPath, host("bell.wav"));
  // No exact match: the first in byte order.
  EXPECT_EQ(files_.resolve("bELL.WAV").hostPath, host("BELL.WAV"));
}

TEST_F(DosFilesTest, KeptListingsSeeEveryChangeToTheDirectory) {
  int readings = 0;
  calls_.readDirectory = [&](const char* path, std::vector<std::string>& names) {
    ++readings;
    return HostCalls().readDirectory(path, names);
  };
  const auto found = [&](const char* name) {
    const ResolvedName r = files_.resolve(name);
    return r.fileExists ? r.hostPath : std::string();
  };
  // Before each lookup that another route's change follows, the directory's
  // time is put back to a moment of its own, so that the change shows in it
  // even where the file system's clock gives two changes in one tick the
  // same time.
  int settled = 0;
  const auto settledFound = [&](const char* name) {
    std::filesystem::last_write_time(
        dir_ / "Sounds", std::filesystem::file_time_type() + std::chrono::hours(++settled));
    return found(name);
  };
  EXPECT_EQ(settledFound("SOUNDS\\LATE.WAV"), "");
  // Made and removed by another route: the directory is read afresh.
  dir_.write("Sounds/late.wav", "late");
  EXPECT_EQ(settledFound("SOUNDS\\LATE.WAV"), "Sounds/late.wav");
  std::filesystem::remove(dir_ / "Sounds/late.wav");
  EXPECT_EQ(settledFound("SOUNDS\\LATE.WAV"), "");
  dir_.write("Sounds/Late.Wav", "late");
  std::filesystem::rename(dir_ / "Sounds/Late.Wav", dir_ / "Sounds/late.WAV");
  EXPECT_EQ(settledFound("SOUNDS\\LATE.WAV"), "Sounds/late.WAV");
  const int readingsBefore = readings;

  // What this program creates joins the kept listing without a reading.
  const DosResult<int> made = files_.create(files_.resolve("sounds\\made.voc"));
  ASSERT_TRUE(made.ok());
  files_.close(made.value);
  EXPECT_EQ(found("SOUNDS\\made.voc"), "Sounds/MADE.VOC");
  EXPECT_EQ(found("SOUNDS\\LATE.WAV"), "Sounds/late.WAV");
  EXPECT_EQ(found("SOUNDS\\NONE.WAV"), "");
  EXPECT_EQ(readings, readingsBefore);
  settledFound("SOUNDS\\made.voc");
  std::filesystem::remove(dir_ / "Sounds/MADE.VOC");
  EXPECT_EQ(found("SOUNDS\\made.voc"), "");
}

// A creation right after the lookup of its name takes the lookup's stat of
// the directory for the one before; a removal through these files drops the
// kept listing, so a removed name is never found in it.
TEST_F(DosFilesTest, CreationAfterALookupStatsItsDirectoryOnceAndRemovalsAreSeen) {
  int directoryStats = 0;
  calls_.stat = [&](const char* path, struct stat* info) {
    if (std::string(path) == "Sounds") ++directoryStats;
    return ::stat(path, info);
  };
  const auto found = [&](const char* name) {
    const ResolvedName r = files_.resolve(name);
    return r.fileExists ? r.hostPath : std::string();
  };
  EXPECT_EQ(found("SOUNDS\\DRUM.WAV"), "Sounds/drum.wav");  // the listing is kept
  const ResolvedName name = files_.resolve("sounds\\one.voc");
  directoryStats = 0;
  const DosResult<int> made = files_.create(name);
  ASSERT_TRUE(made.ok());
  files_.close(made.value);
  EXPECT_EQ(directoryStats, 1) << "only the stat after the creation";
  EXPECT_EQ(found("SOUNDS\\one.voc"), "Sounds/ONE.VOC");

  const ResolvedName second = files_.resolve("sounds\\two.voc");
  EXPECT_EQ(files_.remove(files_.resolve("sounds\\one.voc")), DosError::none);
  const DosResult<int> madeAfter = files_.create(second);
  ASSERT_TRUE(madeAfter.ok());
  files_.close(madeAfter.value);
  EXPECT_EQ(found("SOUNDS\\one.voc"), "");
  EXPECT_EQ(found("SOUNDS\\TWO.VOC"), "Sounds/TWO.VOC");
  EXPECT_EQ(found("SOUNDS\\DRUM.WAV"), "Sounds/drum.wav");
  EXPECT_EQ(files_.remove(files_.resolve("sounds\\one.voc")), DosError::fileNotFound);
}

// Another process makes the name between its stat, which misses it, and
// the listing, which holds it: the name is the file that now stands there,
// not one that cannot be looked at.
TEST_F(DosFilesTest, ANameMadeBetweenItsStatAndTheListingIsFound) {
  bool made = false;
  calls_.stat = [&](const char* path, struct stat* info) {
    const int result = ::stat(path, info);
    if (!made && std::string(path) == "Sounds/LATE.VOC") {
      made = true;
      dir_.write("Sounds/LATE.VOC", "late");
    }
    return result;
  };
  const ResolvedName late = files_.resolve("SOUNDS\\LATE.VOC");
  ASSERT_TRUE(made) << "the stat stand-in never saw the name";
  EXPECT_TRUE(late.fileExists);
  EXPECT_EQ(late.hostPath, "Sounds/LATE.VOC");
}

// A new file's name in a directory whose listing is kept is looked for in
// the listing: a free name costs the directory's stat alone, and every
// entry under the name, in any case, is still found.
TEST_F(DosFilesTest, ANewFilesNameIsLookedForInTheKeptListing) {
  std::vector<std::string> statted;
  calls_.stat = [&](const char* path, struct stat* info) {
    statted.emplace_back(path);
    return ::stat(path, info);
  };
  const auto asNew = [&](const char* name) {
    statted.clear();
    return files_.resolve(name, NameUse::newFile);
  };
  // No listing kept yet: the exact name is asked first, as for any lookup.
  EXPECT_FALSE(asNew("Sounds\\FIRST.VOC").fileExists);
  EXPECT_EQ(statted, (std::vector<std::string>{"Sounds", "Sounds/FIRST.VOC"}));
  // Kept now (the miss read it): the directory's stat alone.
  const ResolvedName free = asNew("Sounds\\FREE.VOC");
  EXPECT_FALSE(free.nameTaken);
  EXPECT_TRUE(free.directoryExists);
  EXPECT_EQ(free.hostPath, "Sounds/FREE.VOC");
  EXPECT_EQ(statted, (std::vector<std::string>{"Sounds"}));
  EXPECT_TRUE(asNew("Sounds\\DRUM.WAV").fileExists);
  EXPECT_EQ(statted, (std::vector<std::string>{"Sounds", "Sounds/drum.wav"}));

  // Entries made by another route, with the directory's time set apart so
  // that the change shows even within one tick of the file system's clock.
  int settled = 0;
  const auto settle = [&] {
    std::filesystem::last_write_time(
        dir_ / "Sounds", std::filesystem::file_time_type() + std::chrono::hours(++settled));
  };
  dir_.write("Sounds/FREE.VOC", "exact");
  settle();
  EXPECT_EQ(asNew("Sounds\\FREE.VOC").hostPath, "Sounds/FREE.VOC");
  EXPECT_TRUE(files_.resolve("Sounds\\FREE.VOC", NameUse::newFile).fileExists);
  dir_.write("Sounds/other.voc", "other case");
  settle();
  const ResolvedName other = asNew("Sounds\\OTHER.VOC");
  EXPECT_TRUE(other.fileExists);
  EXPECT_EQ(other.hostPath, "Sounds/other.voc");
  std::filesystem::create_symlink("nowhere", dir_ / "Sounds/LINK.VOC");
  settle();
  const ResolvedName dangling = asNew("Sounds\\LINK.VOC");
  EXPECT_TRUE(dangling.nameTaken);
  EXPECT_FALSE(dangling.fileExists);
}

// Opening by the spelling given finds what resolve and open would find, or
// nothing, leaving no handle behind.
TEST_F(DosFilesTest, OpensAsSpelledOnlyWhatTheLookupWouldFindTheSame) {
  dir_.write("BELL.WAV", "upper");
  struct Case {
    std::string name;
    const char* content;  // nullptr: nothing is opened
  };
  const Case cases[] = {
      {"bell.wav", "bell"},
      {"BELL.WAV", "upper"},
      {"Bell.Wav", nullptr},  // another spelling needs the listing
      {"Sounds\\drum.wav", "drum"},
      {absolute("Sounds/drum.wav"), "drum"},
      {"C:Sounds/drum.wav", "drum"},
      {"SOUNDS\\drum.wav", nullptr},
      {"Sounds\\..\\bell.wav", "bell"},  // ".." takes away the component before it
      {"NOSUCH\\..\\bell.wav", "bell"},  // whether or not that exists
      {"Sounds", nullptr},  // a directory is no file
      {"NONE.WAV", nullptr},
      {"D:bell.wav", nullptr},
      {"A<B", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<int> handle = files_.openAsSpelled(c.name, Access::readWrite);
    ASSERT_EQ(handle.has_value(), c.content != nullptr) << c.name;
    if (!handle) {
      EXPECT_NE(files_.close(5), DosError::none) << c.name << ": a handle was left open";
      continue;
    }
    std::vector<std::uint8_t> buffer(16);
    const DosResult<std::size_t> got = files_.read(*handle, buffer);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(got.value)),
              c.content)
        << c.name;
    EXPECT_EQ(files_.close(*handle), DosError::none);
  }
}

TEST_F(DosFilesTest, MissingDirectoryIsReported) {
  const ResolvedName r = files_.resolve("nodir\\x.wav");
  EXPECT_FALSE(r.directoryExists);
  EXPECT_FALSE(r.fileExists);
  EXPECT_EQ(files_.open(r, Access::readWrite).error, DosError::pathNotFound);
  EXPECT_EQ(files_.create(r).error, DosError::pathNotFound);
  EXPECT_EQ(files_.extendedError(), DosError::pathNotFound);
  EXPECT_FALSE(files_.resolve("bell.wav\\x.wav").directoryExists);  // a file is no directory
}

TEST_F(DosFilesTest, CreatesUnderTheUpperCaseName) {
  const DosResult<int> handle = files_.create(files_.resolve("new.voc"));
  ASSERT_TRUE(handle.ok());
  EXPECT_GE(handle.value, 5);
  EXPECT_EQ(files_.close(handle.value), DosError::none);
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"ABCDEFGH.IJ", "Mixed.Voc", "NEW.VOC",
                                                    "Sounds", "bell.wav"}));
}

TEST_F(DosFilesTest, ASpelledNameIsCreatedInItsSpellingAndComparedAsBefore) {
  struct Case {
    std::string dosName, spelling;
    std::string hostPath;  // what the lookup of dosName gives
  };
  const Case cases[] = {
      {"NEW.VOC", "new.voc", host("new.voc")},
      {"SOUNDS\\DRUM.VOC", "sounds\\drum.voc", host("Sounds/drum.voc")},  // the folder as it is
      {"MIXED.VOC", "mixed.voc", host("Mixed.Voc")},  // an existing file keeps its spelling
      {"BELL.WAV", "BELL.WAV", host("bell.wav")},
      {"NEW.VOC", "other.voc", host("NEW.VOC")},  // not the name's spelling: none
      {" NEW. ", "new.", host("new")},            // blanks and a trailing dot as DOS drops them
  };
  for (const Case& c : cases) {
    files_.spellNewName(c.dosName, c.spelling);
    EXPECT_EQ(files_.resolve(c.dosName, NameUse::newFile).hostPath, c.hostPath) << c.dosName;
    // Any other name is looked up as before.
    EXPECT_EQ(files_.resolve("OTHER.VOC", NameUse::newFile).hostPath, host("OTHER.VOC"));
  }

  files_.spellNewName("SOUNDS\\NEW.WAV", "Sounds\\new.wav");
  const DosResult<int> made = files_.create(files_.resolve("SOUNDS\\NEW.WAV", NameUse::newFile));
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(files_.close(made.value), DosError::none);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Sounds" / "new.wav"));
  // The open as spelled of the DOS name finds the file just made.
  const std::optional<int> opened = files_.openAsSpelled("SOUNDS\\NEW.WAV", Access::readWrite);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(files_.close(*opened), DosError::none);
  // The next spelling replaces it: the name is then looked up as before.
  files_.spellNewName("X.WAV", "x.wav");
  EXPECT_FALSE(files_.openAsSpelled("SOUNDS\\NEW.WAV", Access::readWrite).has_value());
}

TEST_F(DosFilesTest, ReadsAndWritesAtThePositionOfEachHandle) {
  const ResolvedName name = files_.resolve("BELL.WAV");
  const DosResult<int> first = files_.open(name, Access::readWrite);
  const DosResult<int> second = files_.open(name, Access::readOnly);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.value, second.value);

  ASSERT_EQ(files_.seek(first.value, 6), DosError::none);
  const auto tail = bytes("XY");
  EXPECT_EQ(files_.write(first.value, tail).value, 2u);  // past the end: the file grows

  std::vector<std::uint8_t> buffer(16);
  DosResult<std::size_t> got = files_.read(second.value, buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(got.value)),
            std::string("bell\0\0XY", 8));
  EXPECT_EQ(files_.read(second.value, buffer).value, 0u);  // at the end
  ASSERT_EQ(files_.seek(second.value, 2), DosError::none);
  EXPECT_EQ(files_.read(second.value, std::span(buffer).first(3)).value, 3u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), std::string("ll\0", 3));

  // A read-only handle refuses writing.
  EXPECT_FALSE(files_.write(second.value, tail).ok());
  EXPECT_EQ(files_.close(first.value), DosError::none);
  EXPECT_EQ(files_.close(second.value), DosError::none);
  EXPECT_EQ(files_.close(second.value), DosError::other);
  EXPECT_EQ(files_.seek(second.value, 0), DosError::other);
}

TEST_F(DosFilesTest, RefusesWhatIsNotARegularFile) {
  EXPECT_EQ(files_.open(files_.resolve("SOUNDS"), Access::readOnly).error, DosError::accessDenied);
  EXPECT_EQ(files_.open(files_.resolve("SOUNDS"), Access::readWrite).error, DosError::accessDenied);
  EXPECT_EQ(files_.create(files_.resolve("SOUNDS")).error, DosError::accessDenied);
  ASSERT_EQ(::mkfifo(absolute("PIPE.WAV").c_str(), 0600), 0);
  EXPECT_EQ(files_.open(files_.resolve("PIPE.WAV"), Access::readOnly).error,
            DosError::accessDenied);
  EXPECT_EQ(files_.open(files_.resolve("NOFILE.WAV"), Access::readWrite).error,
            DosError::fileNotFound);
  // A link to a regular file is a file.
  std::filesystem::create_symlink(absolute("bell.wav"), absolute("LINK.WAV"));
  const DosResult<int> link = files_.open(files_.resolve("link.wav"), Access::readOnly);
  ASSERT_TRUE(link.ok());
  files_.close(link.value);
}

TEST_F(DosFilesTest, OpenOrCreateFailuresFollowTheErrorTable) {
  struct Case {
    int hostErrno;
    bool creating;
    DosError reported;
    DosError extended;
  };
  const Case cases[] = {
      {EACCES, false, DosError::accessDenied, DosError::accessDenied},
      {EPERM, true, DosError::accessDenied, DosError::accessDenied},
      {EROFS, true, DosError::writeProtected, DosError::writeProtected},
      {EIO, false, DosError::deviceError, DosError::deviceError},
      {ENXIO, false, DosError::unknownUnit, DosError::unknownUnit},
      {ENODEV, true, DosError::unknownUnit, DosError::unknownUnit},
      {ENOSPC, true, DosError::diskFull, DosError::diskFull},
      {EDQUOT, true, DosError::diskFull, DosError::diskFull},
      {ETXTBSY, false, DosError::accessDenied, DosError::sharingViolation},
      {EAGAIN, false, DosError::accessDenied, DosError::lockViolation},
      {ENOMEDIUM, false, DosError::driveNotReady, DosError::driveNotReady},
      {EMFILE, false, DosError::tooManyOpenFiles, DosError::tooManyOpenFiles},
      {ENFILE, true, DosError::tooManyOpenFiles, DosError::tooManyOpenFiles},
      {ENOSPC, false, DosError::diskFull, DosError::diskFull},
  };
  for (const Case& c : cases) {
    calls_.open = [&](const char*, int, mode_t) {
      errno = c.hostErrno;
      return -1;
    };
    const ResolvedName name = files_.resolve("BELL.WAV");
    const DosResult<int> result =
        c.creating ? files_.create(name) : files_.open(name, Access::readWrite);
    EXPECT_EQ(result.error, c.reported) << "errno " << c.hostErrno;
    EXPECT_EQ(files_.extendedError(), c.extended) << "errno " << c.hostErrno;
  }
}

TEST_F(DosFilesTest, TransferFailuresFollowTheErrorTable) {
  const DosResult<int> handle = files_.open(files_.resolve("BELL.WAV"), Access::readWrite);
  ASSERT_TRUE(handle.ok());
  const auto record = bytes("RIFF0000");
  struct Case {
    int hostErrno;  // 0: the host write moves nothing
    DosError error;
  };
  const Case cases[] = {
      {0, DosError::diskFull},
      {ENOSPC, DosError::diskFull},
      {EDQUOT, DosError::diskFull},
      {EFBIG, DosError::diskFull},
      {EIO, DosError::deviceError},
      {EROFS, DosError::writeProtected},
      {EACCES, DosError::accessDenied},
      {EBADF, DosError::other},
  };
  for (const Case& c : cases) {
    calls_.pwrite = [&](int, const void*, size_t, off_t) -> ssize_t {
      errno = c.hostErrno;
      return c.hostErrno == 0 ? 0 : -1;
    };
    const DosResult<std::size_t> written = files_.write(handle.value, record);
    EXPECT_EQ(written.error, c.error) << "errno " << c.hostErrno;
    EXPECT_EQ(files_.extendedError(), c.error) << "errno " << c.hostErrno;
    EXPECT_EQ(written.value, 0u);
  }
  // A partial write is asked for the rest: the count moved comes with the
  // condition that stopped it.
  for (const int later : {ENOSPC, EIO}) {
    calls_.pwrite = [later, calls = 0](int, const void*, size_t, off_t) mutable -> ssize_t {
      if (++calls == 1) return 3;
      errno = later;
      return -1;
    };
    const DosResult<std::size_t> partial = files_.write(handle.value, record);
    EXPECT_EQ(partial.value, 3u);
    EXPECT_EQ(partial.error, later == ENOSPC ? DosError::diskFull : DosError::deviceError);
  }

  calls_.pread = [](int, void*, size_t, off_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(files_.read(handle.value, buffer).error, DosError::deviceError);
  EXPECT_EQ(files_.extendedError(), DosError::deviceError);
  calls_.close = [](int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(files_.close(handle.value), DosError::deviceError);
}

TEST_F(DosFilesTest, ReadAndWriteAreOneHostCallAtThePosition) {
  const DosResult<int> handle = files_.open(files_.resolve("BELL.WAV"), Access::readWrite);
  ASSERT_TRUE(handle.ok());
  std::vector<off_t> offsets;
  calls_.pwrite = [&](int fd, const void* data, size_t count, off_t offset) {
    offsets.push_back(offset);
    return ::pwrite(fd, data, count, offset);
  };
  ASSERT_EQ(files_.seek(handle.value, 24), DosError::none);
  files_.write(handle.value, bytes("12345678"));
  files_.write(handle.value, bytes("12345678"));
  EXPECT_EQ(offsets, (std::vector<off_t>{24, 32}));
  files_.close(handle.value);
}

// An unnamed copy takes its name by its descriptor, or through /proc where
// the host refuses that (as it does a process that may not search every
// directory); when both are refused the copy stays nameless and goes.
TEST_F(DosFilesTest, AnUnnamedCopyTakesItsNameByItsDescriptorOrThroughProc) {
  struct Case {
    const char* what;
    int descriptorRefusal;  // errno for a link of the descriptor itself; 0 allows it
    int procRefusal;        // errno for a link through /proc; 0 allows it
    std::vector<int> flagsTried;
    bool named;
  };
  const Case cases[] = {
      {"the descriptor linked", 0, 0, {AT_EMPTY_PATH}, true},
      {"refused as gone, through /proc", ENOENT, 0, {AT_EMPTY_PATH, AT_SYMLINK_FOLLOW}, true},
      {"not permitted, through /proc", EPERM, 0, {AT_EMPTY_PATH, AT_SYMLINK_FOLLOW}, true},
      {"both refused", ENOENT, ENOENT, {AT_EMPTY_PATH, AT_SYMLINK_FOLLOW}, false},
      {"a disk error is no refusal", EIO, 0, {AT_EMPTY_PATH}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> flagsTried;
    calls_.linkat = [&](int fromDirectory, const char* from, int toDirectory, const char* to,
                        int flags) {
      flagsTried.push_back(flags);
      const int refusal = flags == AT_EMPTY_PATH ? c.descriptorRefusal : c.procRefusal;
      if (refusal != 0) {
        errno = refusal;
        return -1;
      }
      return ::linkat(fromDirectory, from, toDirectory, to, flags);
    };
    Replacement replacement;
    const DosResult<int> handle = files_.createReplacement(files_.resolve("made.voc"), replacement);
    ASSERT_TRUE(handle.ok());
    // Sentinel: the copy is unnamed, so its naming is what is tried here.
    ASSERT_TRUE(files_.hiddenPathOf(replacement).empty());
    files_.write(handle.value, bytes("made"));
    ASSERT_EQ(files_.close(handle.value), DosError::none);
    EXPECT_EQ(files_.replace(replacement) == DosError::none, c.named);
    EXPECT_EQ(files_.discard(replacement), DosError::none);
    EXPECT_EQ(flagsTried, c.flagsTried);
    EXPECT_EQ(dir_.exists("MADE.VOC"), c.named);
    if (c.named) {
      EXPECT_EQ(dir_.read("MADE.VOC"), bytes("made"));
    }
    std::filesystem::remove(dir_ / "MADE.VOC");
  }
}

// Replacements pending side by side each keep their own name: taken or
// dropped in another order than they were made, one made meanwhile, and
// one still pending when the files close, which leaves nothing behind.
TEST_F(DosFilesTest, PendingReplacementsKeepTheirOwnNames) {
  std::vector<std::string> expected = dir_.names();
  {
    DosFiles files{calls_};
    struct Made {
      Replacement replacement;
      int handle = -1;
    };
    const auto make = [&](const char* name, const std::string& text) {
      Made made;
      const DosResult<int> handle = files.createReplacement(files.resolve(name), made.replacement);
      EXPECT_TRUE(handle.ok()) << name;
      made.handle = handle.value;
      files.write(handle.value, bytes(text));
      return made;
    };
    const auto pendingSize = [&](const char* name) {
      const std::optional<EntryInfo> entry = files.entryAt(files.resolve(name));
      return entry ? entry->size : 0;
    };
    Made a = make("A.VOC", "a");
    Made b = make("B.VOC", "bb");
    make("C.VOC", "ccc");
    EXPECT_EQ(pendingSize("B.VOC"), 2u);
    files.close(b.handle);
    EXPECT_EQ(files.replace(b.replacement), DosError::none);
    files.close(a.handle);
    EXPECT_EQ(files.discard(a.replacement), DosError::none);
    Made d = make("D.VOC", "dddd");
    EXPECT_EQ(pendingSize("A.VOC"), 0u);
    EXPECT_EQ(pendingSize("C.VOC"), 3u);
    EXPECT_EQ(pendingSize("D.VOC"), 4u);
    files.close(d.handle);
    EXPECT_EQ(files.replace(d.replacement), DosError::none);
  }
  EXPECT_EQ(dir_.read("B.VOC"), bytes("bb"));
  EXPECT_EQ(dir_.read("D.VOC"), bytes("dddd"));
  expected.insert(expected.end(), {"B.VOC", "D.VOC"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir_.names(), expected);
}

TEST_F(DosFilesTest, NamesWithAProblemOpenNothing) {
  int opens = 0;
  calls_.open = [&](const char*, int, mode_t) {
    ++opens;
    return -1;
  };
  EXPECT_EQ(files_.open(files_.resolve("D:X.WAV"), Access::readWrite).error,
            DosError::unknownUnit);
  EXPECT_FALSE(files_.create(files_.resolve("A<B")).ok());
  EXPECT_EQ(opens, 0);
}

TEST(DosFilesLength, WritingNoBytesSetsTheLengthToThePosition) {
  TempDir dir;
  dir.write("FILE.DAT", std::string(300, 'x'));
  HostCalls host;
  DosFiles files(host);
  const ResolvedName name = files.resolve((dir / "FILE.DAT").string());
  const DosResult<int> opened = files.open(name, Access::readWrite);
  ASSERT_TRUE(opened.ok());
  ASSERT_EQ(files.seek(opened.value, 100), DosError::none);
  const DosResult<std::size_t> written = files.write(opened.value, {});
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(written.value, 0u);
  files.close(opened.value);
  EXPECT_EQ(dir.read("FILE.DAT"), std::vector<std::uint8_t>(100, 'x'));
}

}  // namespace
}  // namespace pelatone::dos
