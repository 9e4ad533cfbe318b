/*
 * Runs DirectorySearch on a real temporary directory that is also the working directory, so
 * relative patterns lead into it. The fixture fills it with names that a DOS search may show and
 * names it must pass over. A search is one findFirst, then findNext calls that hand back the id
 * and index of the step before. The search reaches the host through calls_, which tests change
 * after the search is built, to count directory reads or to bring about failures.
 */
#include "dos/search/directory_search.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "errors/dos_failure_codes.h"
#include "errors/failure.h"
#include "support/temp_dir.h"

namespace pelatone::dos {
namespace {

using pelatone::testing::ScopedWorkingDirectory;
using pelatone::testing::TempDir;

class DirectorySearchTest : public ::testing::Test {
 protected:
  DirectorySearchTest() : cwd_(dir_.path()) {
    // LONGNAME1 has nine characters where eight fit, "wave" has four where three fit, .C.WAV
    // starts with a dot and "a b.wav" holds a blank, so none of these may turn up in a listing.
    for (const char* name : {"B.WAV", "A.WAV", ".C.WAV", "LONGNAME1.WAV", "b2.Wav", "Zed.wav",
                             "x.wave", "README", "NOTE.TXT", "a b.wav"})
      dir_.write(name, "data");
    std::filesystem::create_directory(dir_ / "D.WAV");
    // A link counts as what it leads to: this one is listed as a regular file, while the next two
    // are passed over.
    std::filesystem::create_symlink(dir_ / "A.WAV", dir_ / "E.WAV");
    std::filesystem::create_symlink(dir_ / "D.WAV", dir_ / "F.WAV");      // to a directory
    std::filesystem::create_symlink(dir_ / "GONE", dir_ / "G.WAV");       // dangling
    std::filesystem::create_directory(dir_ / "Sub");
    dir_.write("Sub/in.voc", "voc");
  }

  // Follows a search to its end. A status other than found ends the loop, so a search that fails
  // looks here like one that is over; tests that need the reason look at the status themselves.
  std::vector<std::string> allNames(std::string_view pattern) {
    std::vector<std::string> names;
    SearchStep step = search_.findFirst(pattern);
    while (step.status == SearchStatus::found) {
      names.push_back(step.file.name);
      step = search_.findNext(step.searchId, step.nextIndex);
    }
    return names;
  }

  // Members are built in this order: the directory is there before cwd_ enters it, and calls_
  // before files_ and search_, which go through it. They are destroyed in reverse.
  TempDir dir_;
  ScopedWorkingDirectory cwd_;
  HostCalls calls_;
  DosFiles files_{calls_};
  DirectorySearch search_{files_};
};

TEST_F(DirectorySearchTest, SeesShortNamedRegularFilesInByteOrder) {
  using Names = std::vector<std::string>;
  // Names are given and sorted in upper case: b2.Wav shows as B2.WAV, after B.WAV because the dot
  // (2Eh) is below "2" (32h).
  EXPECT_EQ(allNames("*.WAV"), (Names{"A.WAV", "B.WAV", "B2.WAV", "E.WAV", "ZED.WAV"}));
  EXPECT_EQ(allNames("*.*"),
            (Names{"A.WAV", "B.WAV", "B2.WAV", "E.WAV", "NOTE.TXT", "README", "ZED.WAV"}));
  EXPECT_EQ(allNames("*"), (Names{"README"}));
  EXPECT_EQ(allNames("?.wav"), (Names{"A.WAV", "B.WAV", "E.WAV"}));
  EXPECT_EQ(allNames("b2.wav"), (Names{"B2.WAV"}));
  // The directory part is matched without regard to case too: "sub" finds Sub. With "C:" and no
  // slash after it, the path starts at the working directory.
  EXPECT_EQ(allNames("sub\\*.VOC"), (Names{"IN.VOC"}));
  EXPECT_EQ(allNames("C:SUB/*.*"), (Names{"IN.VOC"}));
  EXPECT_EQ(allNames((dir_.path() / "Sub" / "*.voc").string()), (Names{"IN.VOC"}));
  EXPECT_EQ(allNames("SUB\\..\\A.*"), (Names{"A.WAV"}));
  // Bytes above 7Fh come after every letter; a longer name after its start.
  dir_.write("\xC3\xA9.WAV", "data");
  dir_.write("ZEDS.WAV", "data");
  dir_.write("ZE.WAV", "data");
  EXPECT_EQ(allNames("*.WAV"), (Names{"A.WAV", "B.WAV", "B2.WAV", "E.WAV", "ZE.WAV", "ZED.WAV",
                                      "ZEDS.WAV", "\xC3\xA9.WAV"}));
}

TEST_F(DirectorySearchTest, FillsSizeAndStampOfTheFileFound) {
  dir_.write("SIZED.VOC", std::string(300, 'x'));
  const SearchStep step = search_.findFirst("SIZED.VOC");
  ASSERT_EQ(step.status, SearchStatus::found);
  EXPECT_EQ(step.file.size, 300u);
  // The date word holds the years since 1980 from bit 9 up, so 40 means 2020, and the day of the
  // month, which starts at 1, in the low five bits.
  EXPECT_GE(step.file.date >> 9, 40);  // a file made now is from after 2020
  EXPECT_GE(step.file.date & 0x1F, 1);
}

TEST_F(DirectorySearchTest, NamesDifferingInCaseShowOnce) {
  // Both files have the DOS name DUP.WAV; their sizes, 5 and 13 bytes, tell which one was chosen.
  dir_.write("dup.wav", "lower");
  dir_.write("DUP.WAV", "exact, longer");
  const SearchStep step = search_.findFirst("DUP.WAV");
  ASSERT_EQ(step.status, SearchStatus::found);
  EXPECT_EQ(step.file.size, 13u);  // the exact upper-case name, which an open would pick
  EXPECT_EQ(search_.findNext(step.searchId, step.nextIndex).status, SearchStatus::noMoreFiles);

  // An upper-case spelling that is no file gives way to the first file.
  std::filesystem::create_directory(dir_ / "TWO.WAV");
  // Written before Two.wav so that age does not decide: "T" (54h) sorts below "t" (74h), which
  // makes Two.wav the first file, with 5 bytes against 6.
  dir_.write("two.wav", "second");
  dir_.write("Two.wav", "first");
  const SearchStep two = search_.findFirst("TWO.WAV");
  ASSERT_EQ(two.status, SearchStatus::found);
  EXPECT_EQ(two.file.size, 5u);
  EXPECT_EQ(allNames("?U?.WAV"), (std::vector<std::string>{"DUP.WAV"}));
  EXPECT_EQ(allNames("T*.WAV"), (std::vector<std::string>{"TWO.WAV"}));
}

TEST_F(DirectorySearchTest, ReadsTheDirectoryOncePerSearch) {
  int reads = 0;
  // A copy taken before the member is replaced; a wrapper calling calls_.readDirectory would call
  // itself without end.
  const auto realRead = calls_.readDirectory;
  calls_.readDirectory = [&](const char* path, std::vector<std::string>& names) {
    ++reads;
    return realRead(path, names);
  };
  SearchStep step = search_.findFirst("*.WAV");
  const int readsForFirst = reads;
  // AA.WAV sorts between A.WAV and B.WAV, so a search that read the directory again would give it,
  // or give a name twice because the index had shifted.
  dir_.write("AA.WAV", "added after the first step");
  std::vector<std::string> later;
  while ((step = search_.findNext(step.searchId, step.nextIndex)).status == SearchStatus::found)
    later.push_back(step.file.name);
  EXPECT_EQ(reads, readsForFirst);
  EXPECT_EQ(later, (std::vector<std::string>{"B.WAV", "B2.WAV", "E.WAV", "ZED.WAV"}));
}

TEST_F(DirectorySearchTest, FindsNothingForBadPatterns) {
  struct Case {
    const char* pattern;
    SearchStatus status;
  };
  // A proper pattern without a match gives noMoreFiles, a last part that makes no DOS name gives
  // fileNotFound, and a drive or directory that cannot be entered gives pathNotFound. A.WAV is a
  // file, so it fails as a directory.
  const Case cases[] = {
      {"*.MP3", SearchStatus::noMoreFiles},   {"D.WAV", SearchStatus::noMoreFiles},
      {".C.WAV", SearchStatus::fileNotFound}, {"", SearchStatus::fileNotFound},
      {"SUB\\", SearchStatus::fileNotFound},  {"A.B.C", SearchStatus::fileNotFound},
      {"*.W<V", SearchStatus::fileNotFound},  {"D:*.WAV", SearchStatus::pathNotFound},
      {"NODIR\\*.WAV", SearchStatus::pathNotFound},
      {"A.WAV\\*.*", SearchStatus::pathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(search_.findFirst(c.pattern).status, c.status) << c.pattern;
  // An id that belongs to no search reads like a search at its end.
  EXPECT_EQ(search_.findNext(12345, 0).status, SearchStatus::noMoreFiles);
}

TEST_F(DirectorySearchTest, AnUnreadableDirectoryIsACriticalErrorOnlyForADiskFailure) {
  const auto failWith = [&](int hostErrno) {
    // The errno is captured by value, since the callback outlives the call of failWith that made
    // it.
    calls_.readDirectory = [hostErrno](const char*, std::vector<std::string>&) {
      errno = hostErrno;
      return -1;
    };
  };
  failWith(EACCES);
  // A directory that may not be read looks like one without matches; EIO below is reported as a
  // failure of the disk.
  EXPECT_EQ(search_.findFirst("*.WAV").status, SearchStatus::noMoreFiles);
  failWith(EIO);
  const SearchStep failed = search_.findFirst("*.WAV");
  EXPECT_EQ(failed.status, SearchStatus::diskFailed);
  EXPECT_EQ(failureCodeFor({failed.failure, DosStep::searching}), kDeviceIoError);
}

// A stat of an entry that fails, other than for a name that has gone since
// the listing, fails the search instead of passing over the file.
TEST_F(DirectorySearchTest, AnEntryThatCannotBeLookedAtFailsTheSearch) {
  const auto failStatOf = [&](const std::string& name, int hostErrno) {
    // The capture copies the stat in place before the assignment replaces it, so other names still
    // get a real answer.
    calls_.stat = [name, hostErrno, real = calls_.stat](const char* path, struct stat* info) {
      if (std::string_view(path).ends_with(name)) {
        errno = hostErrno;
        return -1;
      }
      return real(path, info);
    };
  };
  failStatOf("B.WAV", ENOENT);
  EXPECT_EQ(allNames("*.WAV"), (std::vector<std::string>{"A.WAV", "B2.WAV", "E.WAV", "ZED.WAV"}));
  for (const auto& [hostErrno, condition] :
       {std::pair{EACCES, DosError::accessDenied}, std::pair{EIO, DosError::deviceError},
        std::pair{ELOOP, DosError::other}, std::pair{ENOMEM, DosError::other}}) {
    // Starts each round from fresh host calls, so wrappers do not pile up. It assigns to the same
    // object because files_ was built on it.
    calls_ = HostCalls();
    failStatOf("B.WAV", hostErrno);
    // The first step fails although A.WAV sorts before B.WAV: one match that cannot be looked at
    // keeps the search from giving a name at all.
    const SearchStep failed = search_.findFirst("*.WAV");
    EXPECT_EQ(failed.status, SearchStatus::entryFailed) << hostErrno;
    EXPECT_EQ(failed.failure, condition) << hostErrno;
  }
}

}  // namespace
}  // namespace pelatone::dos
