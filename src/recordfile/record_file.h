// The file of fixed 8-byte records through which every header byte is read
// and written. One record buffer belongs to the open file; field views are
// windows over it. The buffer is never cleared: a write sends all 8 bytes,
// so bytes no store has touched go out as the last read left them.
//
// The first records, as many as the longest header covers, are read from
// the host in one read when the first of them is asked for, and served from
// there; the records written among them go out together in one write when
// the file is flushed or closed, or when a record beyond them is read or
// written. A file closed quietly drops what was not written yet.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files/dos_files.h"

namespace pelatone {

/// A window into the record buffer: offset and width, offset + width <= 8.
struct FieldView {
  int offset = 0;
  int width = 0;
};

class RecordFile {
 public:
  static constexpr int recordLength = 8;
  static constexpr std::int32_t lastRecord = 536870912;
  /// The records read and written together: the SND header, the longest,
  /// has 16.
  static constexpr int headRecords = 16;
  static constexpr std::size_t headBytes = headRecords * recordLength;

  explicit RecordFile(dos::DosFiles& files) : files_(files) {}
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  /// Opens (creating when missing) the named file. Raises 55 when a file is
  /// open already; a refused name, open or creation raises what the failure
  /// table (errors/dos_failure_codes.h) makes of its DOS condition.
  void open(std::string_view path);
  /// Takes over a handle opened read-write on the file that stands under
  /// path (the copy made for it), instead of opening the name again;
  /// `length` is the copy's, which the handle's open did not see.
  void adopt(int handle, std::string_view path, std::uint64_t length);
  /// One view per width, laid out from offset 0. Raises 5, 50, 54.
  std::vector<FieldView> layOutFields(std::initializer_list<int> widths);
  /// The one view of layOutFields({width}), without a list to hold it;
  /// raises as that does.
  FieldView layOutField(int width);
  /// Left-justified, blank-filled to the view's width, cut when longer.
  void storeField(const FieldView& view, std::string_view text);
  /// A copy of the bytes the view shows now.
  std::string fieldText(const FieldView& view) const;
  /// The bytes the view shows, valid until the buffer next changes.
  std::string_view fieldBytes(const FieldView& view) const;
  /// Record n into the buffer; zero bytes past the end. Raises 52 when no
  /// file is open, 63 for n out of range, and the failure table's code for a
  /// failed read.
  void readRecord(std::int32_t n);
  /// The buffer to record n. Raises as readRecord does, for a failed write;
  /// a full disk closes the file first.
  void writeRecord(std::int32_t n);
  /// Writes the records kept back in one write. A write that stops short
  /// fails as the first record it did not write: 61 after closing for a
  /// full disk, otherwise the condition of the failure.
  void flush();
  /// The file's first bytes as the host gave them, up to headBytes (fewer
  /// for a shorter file), before any write. Raises as readRecord does.
  std::string firstBytes();
  /// The same bytes, valid until the file is closed or written.
  std::span<const std::uint8_t> firstBytesRead();
  /// Reads up to bytes.size() bytes from any offset, in one read, past the
  /// records kept; gives how many came (0 at the end), or -1 for an offset
  /// beyond what a DOS position reaches. Raises as readRecord does.
  std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
  /// Takes the file's first bytes as read elsewhere (a copy's source, read
  /// before it was copied): the file is not read for them again. Only for
  /// a file just taken over, before anything is read or written.
  void knowFirstBytes(std::span<const std::uint8_t> first);
  /// How many of the first headBytes bytes the file holds, from the same
  /// read: a header reader tells by it a file that ends inside the header
  /// from zero bytes that the file holds. Raises as readRecord does.
  std::size_t headLength();
  /// The open file's length when it was opened, or for a copy taken over
  /// the copy's (0 when none is open).
  std::uint64_t lengthAtOpen() const;
  /// Flushes, then closes the file; nothing happens when it is not open.
  void close();
  /// Closes the handle without raising, for a start-over or the end of the
  /// program, which must not fail on a handle they only give back.
  void closeQuietly();

  bool isOpen() const { return open_; }
  /// The name of the file open, or of the last one an open was tried on;
  /// its failures carry this name.
  const std::string& path() const { return path_; }
  const std::array<std::uint8_t, 8>& buffer() const { return buffer_; }

 private:
  /// Opens with the first access granted; false when the file is missing.
  bool openFirstGranted(const dos::ResolvedName& name);
  /// Creates the missing file empty and closes the creation handle.
  void createEmpty(const dos::ResolvedName& name);
  void seekRecord(std::int32_t n);
  /// Reads the first records once; written ones keep what was stored.
  void readHead();
  void takeHandle(int handle, dos::Access access, std::string_view path);
  /// Raises for the read, write, seek or close that just failed, as it
  /// gave its failure.
  [[noreturn]] void raiseTransferFailure(const dos::DosStatus& failed) const;
  /// Raises for the write that just stopped short, as it gave its failure,
  /// closing the file first when the disk is full.
  [[noreturn]] void raiseWriteFailure(const dos::DosStatus& failed);
  /// Drops the handle and the buffer and closes the handle, giving the
  /// close's condition; the object is Closed either way.
  dos::DosStatus release();
  /// Drops the handle and the buffer; the object is Closed.
  void forget();

  dos::DosFiles& files_;
  std::string path_;
  bool open_ = false;
  int handle_ = -1;
  dos::Access access_ = dos::Access::readWrite;
  std::optional<std::uint64_t> adoptedLength_;
  std::array<std::uint8_t, 8> buffer_{};
  // The first records: as read once (headRead_, headLength_ bytes moved),
  // as they stand now, and one bit per record written there and not yet
  // sent (headPending_).
  std::array<std::uint8_t, headBytes> headAsRead_{};
  std::array<std::uint8_t, headBytes> head_{};
  bool headRead_ = false;
  std::size_t headLength_ = 0;
  std::uint32_t headPending_ = 0;
};

}  // namespace pelatone
