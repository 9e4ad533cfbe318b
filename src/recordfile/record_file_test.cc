/*
 * Runs a RecordFile on real files in a temporary working directory and checks three things: the
 * buffer, the code an action raises, and the bytes on disk. Calls pass from the record file
 * through DosFiles to a table of host calls; a test replaces entries there to fail, shorten or log
 * a transfer, while a second table keeps the real calls for the replacements to use. Writes to
 * records 1 to 16 are kept back, so a test that wants their bytes or their failure must flush,
 * close or touch a record beyond 16. An action that raises nothing counts as code 0.
 */
#include "recordfile/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/files/dos_files.h"
#include "dos/process/host_calls.h"
#include "errors/failure.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::raisedCode;
using testing::TempDir;

/// Bytes 1, 2, 3 ... of the given count, so every offset is recognisable.
Bytes countingBytes(std::size_t count) {
  Bytes bytes(count);
  // Each value is its offset plus one, so zero fill cannot be mistaken for file content. This
  // holds up to 255 bytes, after which the cast wraps to 0; the longest file made here has 40.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return bytes;
}

// Gives a copy, so a buffer taken before a call can still be compared after it.
Bytes bufferOf(const RecordFile& file) { return Bytes(file.buffer().begin(), file.buffer().end()); }


// The access mode is a field of values, not a set of flags: O_RDONLY is 0 on Linux, so it can only
// be recognised by masking and comparing.
int accessMode(int flags) { return flags & O_ACCMODE; }

/// A record file on a real temporary directory, made the working directory,
/// with host calls that a test can make fail.
class RecordFileTest : public ::testing::Test {
 protected:
  // Injected calls may refer to a test's locals: the teardown uses real ones.
  void TearDown() override { host = real; }

  /// Makes the host open fail with `error` whenever `refuse` says so.
  template <typename Refuse>
  void failOpen(int error, Refuse refuse) {
    // The callable outlives this function, so error and refuse are held by value. It passes on to
    // real.open, since host.open is by now this callable itself and would call itself without end.
    host.open = [this, error, refuse](const char* path, int flags, mode_t mode) {
      if (refuse(flags)) {
        errno = error;
        return -1;
      }
      return real.open(path, flags, mode);
    };
  }
  void failReads(int error) {
    // Covers positioned reads, the ones record transfers use. The failure lasts until the entry is
    // set back, by the test or by TearDown.
    host.pread = [error](int, void*, size_t, off_t) -> ssize_t {
      errno = error;
      return -1;
    };
  }
  void failWrites(int error) {
    host.pwrite = [error](int, const void*, size_t, off_t) -> ssize_t {
      errno = error;
      return -1;
    };
  }

  // The order of these members matters. Each is built from one above it, and they are destroyed in
  // reverse, so file gives back its handle while the host table still exists, and the working
  // directory is left before dir goes.
  TempDir dir;
  testing::ScopedWorkingDirectory cwd{dir.path()};
  dos::HostCalls real;
  // files is built on this table and sees entries replaced later, which is how an injected failure
  // reaches a file that is already open.
  dos::HostCalls host;
  dos::DosFiles files{host};
  RecordFile file{files};
};

// --- Reading: zero fill past the end of the file ---------------------------

TEST_F(RecordFileTest, EmptyFileReadsEightZeroBytes) {
  dir.write("EMPTY.BIN", Bytes{});
  file.open("EMPTY.BIN");
  const auto views = file.layOutFields({4});
  file.readRecord(1);
  EXPECT_EQ(bufferOf(file), Bytes(8, 0));
  // The string is built by count because a literal of zero characters would end at the first one.
  EXPECT_EQ(file.fieldText(views[0]), std::string(4, '\0'));
}

TEST_F(RecordFileTest, ShortAndMissingRecordsAreZeroFilled) {
  struct Case {
    std::size_t fileSize;
    std::int32_t record;
    Bytes expected;
  };
  // Record n starts at (n - 1) * 8. In a file of 10 bytes record 2 starts at 8 and finds the bytes
  // 9 and 10, then six zeros; in one of 16 bytes record 5 would start at 32, wholly past the end,
  // which is no error.
  const Case cases[] = {
      {10, 2, {9, 10, 0, 0, 0, 0, 0, 0}},
      {16, 5, Bytes(8, 0)},
      {16, 2, {9, 10, 11, 12, 13, 14, 15, 16}},
      // The last record number lies at offset 8 x 536870911, beyond 31 bits.
      {16, RecordFile::lastRecord, Bytes(8, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fileSize << " bytes, record " << c.record);
    dir.write("DATA.BIN", countingBytes(c.fileSize));
    file.open("DATA.BIN");
    file.readRecord(1);  // leaves non-zero bytes that the next read must replace
    file.readRecord(c.record);
    EXPECT_EQ(bufferOf(file), c.expected);
    // The next turn needs this close: an open while a file is open raises 55, and the first
    // records are read just once per open, so new content would not be seen.
    file.close();
  }
}

// --- Opening ---------------------------------------------------------------

TEST_F(RecordFileTest, OpenOfMissingNameCreatesEmptyFile) {
  file.open("new.bin");
  EXPECT_TRUE(file.isOpen());
  ASSERT_TRUE(dir.exists("NEW.BIN"));  // created under its DOS name
  EXPECT_EQ(dir.read("NEW.BIN").size(), 0u);
  EXPECT_EQ(bufferOf(file), Bytes(8, 0));
  // Nothing was read or stored, so the zero buffer goes out as it is. The record is kept back
  // until the flush puts it on disk.
  file.writeRecord(1);
  file.flush();
  EXPECT_EQ(dir.read("NEW.BIN"), Bytes(8, 0));
}

TEST_F(RecordFileTest, OpenWhileOpenRaises55AndKeepsTheOpenFile) {
  dir.write("FIRST.BIN", countingBytes(8));
  dir.write("SECOND.BIN", Bytes(8, 0xEE));
  file.open("FIRST.BIN");
  // The refusal has to come before the handle or the name is replaced: the path is still FIRST.BIN
  // afterwards and record 1 still comes from that file, not the 0xEE bytes of the second.
  EXPECT_EQ(raisedCode([&] { file.open("SECOND.BIN"); }), kFileAlreadyOpen);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.path(), "FIRST.BIN");
  file.readRecord(1);
  EXPECT_EQ(bufferOf(file), countingBytes(8));
}

TEST_F(RecordFileTest, BadNamesRaiseTheirCodesAndLeaveTheFileClosed) {
  struct Case {
    const char* name;
    int code;
  };
  // The cases fall into four groups: an empty name, a device or drive that is not available, a
  // malformed name, and a directory that does not exist.
  const Case cases[] = {
      {"", kBadFileNameOrNumber},
      {"COM1:", kDeviceUnavailable},
      {"lpt2:OUT.BIN", kDeviceUnavailable},
      {"D:\\X.BIN", kDeviceUnavailable},
      {"BAD?.BIN", kBadFileName},
      {"A+B.BIN", kBadFileName},
      {"A.B.C", kBadFileName},
      {"NODIR\\X.BIN", kPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raisedCode([&] { file.open(c.name); }), c.code);
    EXPECT_FALSE(file.isOpen());
  }
  // An open creates a missing file, so a name refused too late would leave a directory entry
  // behind.
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(RecordFileTest, NameIsCheckedBeforeTheOpenState) {
  dir.write("OPEN.BIN", Bytes{});
  file.open("OPEN.BIN");
  // With a file open, a check of the open state first would raise 55 here. Both names must give
  // their own code instead, and the open file must stay open.
  EXPECT_EQ(raisedCode([&] { file.open(""); }), kBadFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { file.open("A*.BIN"); }), kBadFileName);
  EXPECT_TRUE(file.isOpen());
}

TEST_F(RecordFileTest, ReadOnlyFileOpensReadsAndFailsAtTheFirstWrite) {
  dir.write("RO.BIN", countingBytes(8));
  // Every open that asks for writing is refused, so the open has to fall back to read-only.
  // Refusing in the host call also works for a user such as root, whom file permissions do not
  // stop.
  failOpen(EACCES, [](int flags) { return accessMode(flags) != O_RDONLY; });
  file.open("RO.BIN");
  file.readRecord(1);
  EXPECT_EQ(bufferOf(file), countingBytes(8));
  // This raises nothing, because the record is only kept back; the missing write access shows when
  // the flush sends it.
  file.writeRecord(1);
  EXPECT_EQ(raisedCode([&] { file.flush(); }), kPathFileAccessError);
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(dir.read("RO.BIN"), countingBytes(8));
}

TEST_F(RecordFileTest, WriteOnlyFileWritesAndFailsAtTheFirstRead) {
  dir.write("WO.BIN", countingBytes(8));
  // Only read-write is refused, so read-only would be granted too. As the write below must
  // succeed, write-only has to be tried before read-only.
  failOpen(EACCES, [](int flags) { return accessMode(flags) == O_RDWR; });
  file.open("WO.BIN");
  file.writeRecord(2);
  file.flush();
  // Record 2 goes to offset 8 and ends at 16, lengthening the file from 8 bytes. The flush must
  // manage without reading the first records, which this handle does not allow.
  EXPECT_EQ(dir.read("WO.BIN").size(), 16u);
  EXPECT_EQ(raisedCode([&] { file.readRecord(1); }), kPathFileAccessError);
  EXPECT_TRUE(file.isOpen());
}

TEST_F(RecordFileTest, OpenFailuresOfTheHostRaiseTheirCodes) {
  struct Case {
    const char* what;
    bool creating;  // the file is missing, so the failure hits its creation
    int hostErrno;
    int code;
  };
  // EROFS, EIO and EACCES stand on both paths and must give the same code whether the open or the
  // creation fails.
  const Case cases[] = {
      {"refused in all three modes", false, EACCES, kPathFileAccessError},
      {"sharing violation", false, ETXTBSY, kPermissionDenied},
      {"lock violation", false, EAGAIN, kPermissionDenied},
      {"write-protected disk", false, EROFS, kPermissionDenied},
      {"device error", false, EIO, kDeviceIoError},
      {"unknown unit", false, ENXIO, kDeviceUnavailable},
      {"drive not ready", false, ENOMEDIUM, kDiskNotReady},
      {"unreadable media", false, EMEDIUMTYPE, kDiskMediaError},
      {"any other failure", false, EINVAL, kPathFileAccessError},
      {"no room on create", true, ENOSPC, kDiskFull},
      {"quota on create", true, EDQUOT, kDiskFull},
      {"no descriptor left", false, EMFILE, kTooManyOpenFiles},
      {"no descriptor left in the system", true, ENFILE, kTooManyOpenFiles},
      {"create on write-protected disk", true, EROFS, kPermissionDenied},
      {"create device error", true, EIO, kDeviceIoError},
      {"create refused", true, EACCES, kPathFileAccessError},
  };
  dir.write("THERE.BIN", Bytes{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool creating = c.creating;
    // Only one kind of open fails per case. When creating, the plain opens go through and find no
    // file, so the error hits the O_CREAT call; otherwise each open without O_CREAT fails and no
    // creation may follow.
    failOpen(c.hostErrno, [creating](int flags) { return ((flags & O_CREAT) != 0) == creating; });
    EXPECT_EQ(raisedCode([&] { file.open(creating ? "MISSING.BIN" : "THERE.BIN"); }), c.code);
    EXPECT_FALSE(file.isOpen());
  }
  EXPECT_FALSE(dir.exists("MISSING.BIN"));
}

TEST_F(RecordFileTest, FailedCloseOfTheCreationHandleRaisesAndLeavesClosed) {
  host.close = [this](int fd) {
    // The descriptor is really closed first, so the test leaks none, and errno is set afterwards
    // because the real close could change it.
    real.close(fd);
    errno = EIO;
    return -1;
  };
  // MADE.BIN does not exist, so the open creates it and closes the creation handle. That close
  // fails, and the open must give up rather than go on to open the new file.
  EXPECT_EQ(raisedCode([&] { file.open("MADE.BIN"); }), kDeviceIoError);
  EXPECT_FALSE(file.isOpen());
}

// --- Field views -----------------------------------------------------------

TEST_F(RecordFileTest, LayOutFieldsPlacesViewsFromOffsetZero) {
  file.open("VIEWS.BIN");
  const auto whole = file.layOutFields({8});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].offset, 0);
  EXPECT_EQ(whole[0].width, 8);

  // Each layout starts again at offset 0. If it went on after the eight bytes laid out above, even
  // width 1 would overflow.
  const auto pair = file.layOutFields({1, 1});
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].offset, 0);
  EXPECT_EQ(pair[1].offset, 1);
  EXPECT_EQ(pair[1].width, 1);

  // Offsets are the running sum of the widths: 0, 3, 3. A zero width takes no room, so the last
  // view ends at exactly 8, which is still allowed.
  const auto withEmpty = file.layOutFields({3, 0, 5});
  ASSERT_EQ(withEmpty.size(), 3u);
  EXPECT_EQ(withEmpty[1].offset, 3);
  EXPECT_EQ(withEmpty[1].width, 0);
  EXPECT_EQ(withEmpty[2].offset, 3);
  EXPECT_EQ(file.fieldText(withEmpty[1]), "");

  // Views made earlier keep their place.
  EXPECT_EQ(whole[0].offset, 0);
  EXPECT_EQ(whole[0].width, 8);
}

TEST_F(RecordFileTest, LayOutFieldsChecksWidths) {
  struct Case {
    // An initializer_list only points at its array, which here lives as long as cases does. The
    // loop therefore takes each case by reference, and no list may be kept beyond the test.
    std::initializer_list<int> widths;
    int code;
  };
  // The sum 4 + 4 + 1 = 9 is one too many. In {2, -1, 9} the negative width has to win, although 2
  // - 1 + 9 = 10 would overflow as well.
  const Case cases[] = {
      {{4, 4, 1}, kFieldOverflow},
      {{9}, kFieldOverflow},
      {{-1}, kIllegalFunctionCall},
      {{2, -1, 9}, kIllegalFunctionCall},
  };
  EXPECT_EQ(raisedCode([&] { file.layOutFields({1}); }), kBadFileMode);
  file.open("WIDTHS.BIN");
  for (const Case& c : cases) EXPECT_EQ(raisedCode([&] { file.layOutFields(c.widths); }), c.code);
  file.close();
  EXPECT_EQ(raisedCode([&] { file.layOutFields({1}); }), kBadFileMode);
}

TEST_F(RecordFileTest, LayOutFieldIsTheOneViewOfALayoutOfOneWidth) {
  const int widths[] = {-1, 0, 1, 4, 8, 9};
  for (int width : widths) {
    SCOPED_TRACE(width);
    // With no file open even -1 and 9 give the file mode error, so the open state is checked
    // before the width.
    EXPECT_EQ(raisedCode([&] { file.layOutField(width); }), kBadFileMode);
  }
  file.open("ONE.BIN");
  int laidOut = 0;  // the widths that gave a view, so that the comparison ran
  for (int width : widths) {
    SCOPED_TRACE(width);
    const int code = raisedCode([&] { file.layOutFields({width}); });
    EXPECT_EQ(raisedCode([&] { file.layOutField(width); }), code);
    // A width that raises gives no view to compare, and asking again outside raisedCode would end
    // the test with the error.
    if (code != 0) continue;
    const FieldView one = file.layOutField(width);
    const FieldView listed = file.layOutFields({width})[0];
    EXPECT_EQ(one.offset, listed.offset);
    EXPECT_EQ(one.width, listed.width);
    ++laidOut;
  }
  // Widths 0, 1, 4 and 8 give a view; -1 and 9 raise.
  EXPECT_EQ(laidOut, 4);
}

TEST_F(RecordFileTest, FieldBytesShowWhatFieldTextCopies) {
  dir.write("SHOW.BIN", countingBytes(16));
  file.open("SHOW.BIN");
  const auto views = file.layOutFields({2, 3, 0});
  for (std::int32_t n : {1, 2}) {
    file.readRecord(n);
    // The two are compared at once, because fieldBytes is valid only until the next read changes
    // the buffer.
    for (const FieldView& view : views) EXPECT_EQ(file.fieldBytes(view), file.fieldText(view));
  }
  // Record 2 holds the bytes 9 to 16 and this view starts at offset 2, so it shows 11, 12 and 13.
  EXPECT_EQ(file.fieldBytes(views[1]), std::string("\x0B\x0C\x0D"));
}

TEST_F(RecordFileTest, StoreFieldLeftJustifiesBlankFillsAndCuts) {
  struct Case {
    std::string text;
    int width;
    std::string stored;
  };
  // The last text has a zero byte, so it is built with its length; the store must copy it rather
  // than stop there.
  const Case cases[] = {
      {"SOUND", 5, "SOUND"},
      {"AB", 5, "AB   "},
      {"ABCDEFGHI", 8, "ABCDEFGH"},
      {"", 1, " "},
      {std::string("\0\xFF", 2), 2, std::string("\0\xFF", 2)},
  };
  dir.write("STORE.BIN", countingBytes(8));
  file.open("STORE.BIN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Puts the bytes 1 to 8 back, so a case does not start from what the one before it stored.
    file.readRecord(1);
    const int lead = c.width < 8 ? 1 : 0;  // a view behind offset 0 where it fits
    const auto views = file.layOutFields({lead, c.width});
    file.storeField(views[1], c.text);
    // The whole buffer is compared, so a store that ignored the offset or ran past its width would
    // show. For "AB" in width 5 behind a lead of 1 it holds 1, A, B, three blanks, 7, 8.
    Bytes expected = countingBytes(8);
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + lead);
    EXPECT_EQ(bufferOf(file), expected);
    EXPECT_EQ(file.fieldText(views[1]), c.stored);
  }
}

TEST_F(RecordFileTest, FieldTextIsACopyAndViewsFollowTheBuffer) {
  dir.write("COPY.BIN", countingBytes(16));
  file.open("COPY.BIN");
  const auto views = file.layOutFields({2, 3});  // laid out before the reads
  file.readRecord(1);
  const std::string taken = file.fieldText(views[1]);
  file.readRecord(2);
  // The copy still holds record 1 after record 2 was read, while the view laid out before either
  // read shows the newer bytes.
  EXPECT_EQ(taken, std::string("\x03\x04\x05"));
  EXPECT_EQ(file.fieldText(views[1]), std::string("\x0B\x0C\x0D"));
}

// --- Writing: the buffer is sent as it stands -------------------------------

TEST_F(RecordFileTest, WriteSendsStoredBytesAndTheRestOfTheBufferAsItStood) {
  dir.write("READ.BIN", countingBytes(16));
  file.open("READ.BIN");
  file.readRecord(2);
  auto views = file.layOutFields({1, 1, 1});
  file.storeField(views[0], "X");
  file.storeField(views[1], "Y");
  file.storeField(views[2], "Z");
  const Bytes before = bufferOf(file);
  file.writeRecord(1);
  file.flush();
  EXPECT_EQ(bufferOf(file), before);  // the write leaves the buffer alone
  Bytes expected = countingBytes(16);
  // The buffer held 9 to 16 from record 2. The three stores replaced 9, 10 and 11, so 12 to 16
  // travel on into record 1.
  const Bytes record1 = {'X', 'Y', 'Z', 12, 13, 14, 15, 16};
  std::copy(record1.begin(), record1.end(), expected.begin());
  EXPECT_EQ(dir.read("READ.BIN"), expected);
  file.close();

  // Nothing read since the open: the uncovered bytes are zero.
  file.open("FRESH.BIN");
  views = file.layOutFields({1, 1, 1});
  for (const FieldView& view : views) file.storeField(view, "Q");
  file.writeRecord(1);
  file.close();
  EXPECT_EQ(dir.read("FRESH.BIN"), (Bytes{'Q', 'Q', 'Q', 0, 0, 0, 0, 0}));
}

TEST_F(RecordFileTest, WriteRecordOneAfterReadingRecordFour) {
  dir.write("FOUR.BIN", countingBytes(32));
  file.open("FOUR.BIN");
  file.readRecord(4);
  const auto views = file.layOutFields({5});
  file.storeField(views[0], "HELLO");
  file.writeRecord(1);
  file.close();
  const Bytes written = dir.read("FOUR.BIN");
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8),
            (Bytes{'H', 'E', 'L', 'L', 'O', 30, 31, 32}));  // file offsets 29 to 31
  const Bytes original = countingBytes(32);
  EXPECT_EQ(Bytes(written.begin() + 8, written.end()), Bytes(original.begin() + 8, original.end()));
}

TEST_F(RecordFileTest, WritingPastTheEndLengthensTheFile) {
  dir.write("FORTY.BIN", countingBytes(40));
  file.open("FORTY.BIN");
  const auto views = file.layOutFields({8});
  file.storeField(views[0], "RECORD 6");
  // Record 6 starts at 5 * 8 = 40, exactly the end of the file, so no gap arises and the file
  // grows to 48 bytes.
  file.writeRecord(6);
  file.close();
  Bytes expected = countingBytes(40);
  const Bytes tail = bytesOf("RECORD 6");
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(dir.read("FORTY.BIN"), expected);
}

TEST_F(RecordFileTest, RecordNumbersAreCheckedFirstThenTheOpenState) {
  // Each number must be refused before any offset is worked out: n - 1 would overflow for
  // INT32_MIN. The closed pass of the loop shows that the range is checked before the open state
  // too.
  const std::int32_t outOfRange[] = {0, -1, RecordFile::lastRecord + 1, INT32_MIN};
  for (const bool open : {false, true}) {
    if (open) file.open("RANGE.BIN");
    for (std::int32_t n : outOfRange) {
      SCOPED_TRACE(n);
      EXPECT_EQ(raisedCode([&] { file.readRecord(n); }), kBadRecordNumber);
      EXPECT_EQ(raisedCode([&] { file.writeRecord(n); }), kBadRecordNumber);
    }
  }
  file.close();
  EXPECT_EQ(raisedCode([&] { file.readRecord(1); }), kBadFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { file.writeRecord(1); }), kBadFileNameOrNumber);
  // The open created the file, and none of the refused writes may have reached it, not even at the
  // close.
  EXPECT_EQ(dir.read("RANGE.BIN").size(), 0u);
}

// The first 16 records are one read and one write on the host; a record
// beyond them is one positioned 8-byte transfer, and sends what was kept
// back first.
TEST_F(RecordFileTest, TheFirstRecordsAreOneReadAndOneWriteTheOthersOneCallEach) {
  struct Call {
    bool write;
    std::size_t count;
    off_t offset;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  host.pread = [&](int fd, void* b, size_t count, off_t offset) {
    calls.push_back({false, count, offset});
    return real.pread(fd, b, count, offset);
  };
  host.pwrite = [&](int fd, const void* b, size_t count, off_t offset) {
    calls.push_back({true, count, offset});
    return real.pwrite(fd, b, count, offset);
  };
  // The auto parameter lets one lambda fill both entries, as read takes a void* and write a const
  // void*.
  const auto unpositioned = [&](int, auto, size_t) -> ssize_t {
    ADD_FAILURE() << "transfer without a position";
    return -1;
  };
  host.read = unpositioned;
  host.write = unpositioned;

  dir.write("CALLS.BIN", countingBytes(24));
  file.open("CALLS.BIN");
  file.readRecord(3);
  file.readRecord(1);
  file.readRecord(16);
  EXPECT_EQ(bufferOf(file), Bytes(8, 0));  // past the end of the file
  const auto views = file.layOutFields({2});
  file.storeField(views[0], "AB");
  file.writeRecord(2);
  file.writeRecord(3);
  file.readRecord(2);  // served from what was written
  EXPECT_EQ(bufferOf(file), (Bytes{'A', 'B', 0, 0, 0, 0, 0, 0}));
  // Four reads and two writes have cost one host call so far: 16 records of 8 bytes, fetched from
  // offset 0 although record 3 was asked for first.
  EXPECT_EQ(calls, (std::vector<Call>{{false, 128, 0}}));
  file.readRecord(17);
  file.writeRecord(18);
  file.writeRecord(5);
  file.close();
  // Reading record 17 first sends records 2 and 3 as 16 bytes from offset 8, then reads at 128.
  // Record 18 goes straight out at 136. Record 5 lies among the first 16, so it waits for the
  // close and goes to 4 * 8 = 32.
  EXPECT_EQ(calls, (std::vector<Call>{{false, 128, 0}, {true, 16, 8}, {false, 8, 128},
                                      {true, 8, 136}, {true, 8, 32}}));
  Bytes expected = countingBytes(24);
  // Record 18 ends at 18 * 8 = 144. What lies past the old 24 bytes reads as zero, whether it was
  // sent as zeros or skipped over.
  expected.resize(144, 0);
  // Records 18 and 5 went out from the buffer as record 17, past the end,
  // left it: zeros.
  for (const std::size_t at : {8u, 16u}) {
    expected[at] = 'A';
    expected[at + 1] = 'B';
    // The buffer held record 16, all zeros, when "AB" was stored, so the other six bytes of
    // records 2 and 3 lose their counting values.
    std::fill(expected.begin() + static_cast<long>(at) + 2, expected.begin() + static_cast<long>(at) + 8, 0);
  }
  EXPECT_EQ(dir.read("CALLS.BIN"), expected);
}

// Records written around one that was not, before any read: the one between
// goes out as the file holds it.
TEST_F(RecordFileTest, AGapBetweenWrittenRecordsIsWrittenAsTheFileHoldsIt) {
  dir.write("GAP.BIN", countingBytes(24));
  file.open("GAP.BIN");
  const auto views = file.layOutFields({8});
  file.storeField(views[0], "FIRST!!!");
  file.writeRecord(1);
  file.storeField(views[0], "THIRD!!!");
  // Both records go out in one write that also spans record 2, so its bytes have to be read from
  // the file first, and that read must not replace the two records already stored.
  file.writeRecord(3);
  file.close();
  const Bytes counting = countingBytes(24);
  Bytes expected = bytesOf("FIRST!!!");
  expected.insert(expected.end(), counting.begin() + 8, counting.begin() + 16);
  const Bytes third = bytesOf("THIRD!!!");
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(dir.read("GAP.BIN"), expected);
}

// The write of the kept-back records fails as the first record it did not
// write: a full disk closes the file and raises 61, another failure after
// part of the bytes raises its own code; the records before are written.
TEST_F(RecordFileTest, AFailedWriteOfTheFirstRecordsFailsAsTheRecordItStoppedIn) {
  struct Case {
    const char* what;
    int laterErrno;  // of the host write that is asked for the rest
    int code;
    bool staysOpen;
  };
  const Case cases[] = {{"disk full", ENOSPC, kDiskFull, false},
                        {"device error", EIO, kDeviceIoError, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("PART.BIN", countingBytes(32));
    int writes = 0;
    host.pwrite = [&](int fd, const void* b, size_t, off_t offset) -> ssize_t {
      // Of the 32 bytes asked for, 11 go out: all of record 1 and three bytes of record 2. The
      // rest is asked for in a second call, which fails.
      if (++writes == 1) return real.pwrite(fd, b, 11, offset);
      errno = c.laterErrno;
      return -1;
    };
    file.open("PART.BIN");
    file.readRecord(1);
    for (std::int32_t n = 1; n <= 4; ++n) file.writeRecord(n);
    EXPECT_EQ(raisedCode([&] { file.close(); }), c.code);
    EXPECT_EQ(file.isOpen(), c.staysOpen);
    EXPECT_EQ(writes, 2);
    // After the device error the file is still open, and the next turn's open would raise 55. This
    // close drops unsent records, so it cannot fail on them as close() could.
    file.closeQuietly();
    // The replacement refers to writes, which ends with this turn of the loop.
    host.pwrite = real.pwrite;
  }
}

// --- Transfer failures -----------------------------------------------------

TEST_F(RecordFileTest, RefusedTransfersRaiseAndLeaveTheFileOpen) {
  struct Case {
    const char* what;
    bool writing;
    int hostErrno;
    int code;
  };
  const Case cases[] = {
      {"read sharing violation", false, ETXTBSY, kPermissionDenied},
      {"read lock violation", false, EAGAIN, kPermissionDenied},
      {"read device error", false, EIO, kDeviceIoError},
      {"read other", false, EBADF, kPathFileAccessError},
      {"write-protected disk", true, EROFS, kPermissionDenied},
      {"write lock violation", true, EAGAIN, kPermissionDenied},
      {"write device error", true, EIO, kDeviceIoError},
      {"write refused", true, EACCES, kPathFileAccessError},
  };
  dir.write("XFER.BIN", countingBytes(8));
  file.open("XFER.BIN");
  // Fills the buffer with 1 to 8, so a failed read that cleared it or a failed write that changed
  // it would show below.
  file.readRecord(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes back the failure of the case before, so each case meets only its own.
    host.pread = real.pread;
    host.pwrite = real.pwrite;
    // Record 17 lies beyond the first records, so each is a host call.
    if (c.writing) {
      failWrites(c.hostErrno);
      EXPECT_EQ(raisedCode([&] { file.writeRecord(17); }), c.code);
    } else {
      failReads(c.hostErrno);
      EXPECT_EQ(raisedCode([&] { file.readRecord(17); }), c.code);
    }
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(bufferOf(file), countingBytes(8));  // a failed read leaves the buffer
  }
  EXPECT_EQ(dir.read("XFER.BIN"), countingBytes(8));
}

TEST_F(RecordFileTest, ShortWriteClosesTheFileThenRaises61) {
  struct Case {
    const char* what;
    ssize_t result;  // what the host write returns; -1 sets ENOSPC
    bool closeFails;  // the close of the open file fails too: still 61
  };
  const Case cases[] = {{"disk full", -1, false},
                        {"three bytes moved", 3, false},
                        {"disk full, then a failed close", -1, true}};
  int closes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rest, when asked for, finds the disk full.
    host.pwrite = [&, calls = 0](int fd, const void* b, size_t, off_t offset) mutable -> ssize_t {
      // A result of -1 fails on the first call. A result of 3 moves three bytes, then fails when
      // the other five are asked for. The count starts afresh because the lambda is made anew for
      // each case.
      if (c.result < 0 || ++calls > 1) {
        errno = ENOSPC;
        return -1;
      }
      return real.pwrite(fd, b, static_cast<size_t>(c.result), offset);
    };
    closes = 0;
    host.close = [&](int fd) {
      // The first close is that of the creation handle. It has to succeed, or the open itself
      // would raise; only the second, that of the open file, may fail, and its EIO must not
      // displace the disk full error.
      if (++closes == 1 || !c.closeFails) return real.close(fd);
      real.close(fd);
      errno = EIO;
      return -1;
    };
    file.open("FULL.BIN");
    file.writeRecord(1);
    EXPECT_EQ(raisedCode([&] { file.flush(); }), kDiskFull);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(closes, 2);  // the creation handle, then the open file
    EXPECT_EQ(raisedCode([&] { file.writeRecord(1); }), kBadFileNameOrNumber);
    // The next turn must find the file missing, so that the open creates it again and the count of
    // two closes holds.
    std::filesystem::remove(dir / "FULL.BIN");
  }
}

// --- Closing ---------------------------------------------------------------

TEST_F(RecordFileTest, CloseTwiceAndReopenStartsWithAZeroBuffer) {
  dir.write("TWICE.BIN", countingBytes(8));
  file.open("TWICE.BIN");
  file.readRecord(1);
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(raisedCode([&] { file.close(); }), 0);
  EXPECT_FALSE(file.isOpen());
  // The same object is used again. Bytes 1 to 8 from the earlier read must be gone, though nothing
  // has been read since.
  file.open("TWICE.BIN");
  EXPECT_EQ(bufferOf(file), Bytes(8, 0));
}

TEST_F(RecordFileTest, FailedCloseRaisesAndStillLeavesTheFileClosed) {
  dir.write("SHUT.BIN", Bytes{});
  const struct {
    int hostErrno;
    int code;
  } cases[] = {{EIO, kDeviceIoError}, {EINVAL, kPathFileAccessError}, {ENOSPC, kDiskFull}};
  for (const auto& c : cases) {
    // The failing close of the turn before must not reach this open.
    host.close = real.close;
    file.open("SHUT.BIN");
    host.close = [&](int fd) {
      real.close(fd);
      errno = c.hostErrno;
      return -1;
    };
    EXPECT_EQ(raisedCode([&] { file.close(); }), c.code);
    EXPECT_FALSE(file.isOpen());
    // The failed close has already given up the handle, so a second close finds nothing open and
    // raises nothing.
    EXPECT_EQ(raisedCode([&] { file.close(); }), 0);
  }
}

TEST_F(RecordFileTest, DestructorClosesQuietly) {
  std::vector<int> closed;
  host.close = [&](int fd) {
    closed.push_back(fd);
    real.close(fd);
    errno = EIO;
    return -1;
  };
  {
    RecordFile scoped{files};
    dir.write("SCOPE.BIN", Bytes{});
    scoped.open("SCOPE.BIN");
    // Forgets closes made while opening, so the count below is that of the destructor alone: the
    // handle is given back once, even though the close reports a failure.
    closed.clear();
  }  // a failing close in the destructor raises nothing
  EXPECT_EQ(closed.size(), 1u);
}

}  // namespace
}  // namespace pelatone
