#include "recordfile/record_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "errors/dos_failure_codes.h"
#include "errors/failure.h"

namespace pelatone {

using dos::Access;
using dos::DosError;
using dos::DosStep;

namespace {

bool isRefusedAccess(DosError error) {
  return error == DosError::accessDenied || error == DosError::sharingViolation ||
         error == DosError::lockViolation;
}

void checkRecordNumber(std::int32_t n) {
  if (n < 1 || n > RecordFile::lastRecord) raise(kBadRecordNumber);
}

std::uint32_t recordOffset(std::int32_t n) {
  return static_cast<std::uint32_t>(n - 1) * RecordFile::recordLength;
}

/// The part of the buffer a view covers, kept inside the buffer.
struct Window {
  std::size_t start;
  std::size_t size;
};

Window windowOf(const FieldView& view) {
  const int start = std::clamp(view.offset, 0, RecordFile::recordLength);
  const int size = std::clamp(view.width, 0, RecordFile::recordLength - start);
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(size)};
}

/// The view of the width at the offset; raises for a negative width or one
/// that runs past the record.
FieldView checkedView(int offset, int width) {
  if (width < 0) raise(kIllegalFunctionCall);
  if (width > RecordFile::recordLength - offset) raise(kFieldOverflow);
  return FieldView{offset, width};
}

bool isHeadRecord(std::int32_t n) { return n <= RecordFile::headRecords; }

std::uint32_t headBit(std::int32_t n) { return std::uint32_t{1} << (n - 1); }

}  // namespace

RecordFile::~RecordFile() { closeQuietly(); }

void RecordFile::open(std::string_view path) {
  if (path.empty()) raiseDosFailure(DosError::noName, DosStep::naming, std::string());
  // An existing file named in its host spelling opens read-write at once;
  // any other name goes the whole way below, which gives the same handle
  // or the error.
  if (!open_) {
    if (const std::optional<int> handle = files_.openAsSpelled(path, Access::readWrite)) {
      takeHandle(*handle, Access::readWrite, path);
      return;
    }
  }
  const dos::ResolvedName name = files_.resolve(path);
  if (name.problem != dos::NameProblem::none)
    raiseDosFailure(dos::nameError(name.problem), DosStep::naming, std::string(path));
  if (open_) raise(kFileAlreadyOpen);

  // From here on a failure names the file being opened.
  path_.assign(path);
  // A missing file is created empty and then opened like an existing one.
  if (!openFirstGranted(name)) {
    createEmpty(name);
    if (!openFirstGranted(name)) raiseDosFailure(DosError::fileNotFound, DosStep::opening, path_);
  }
  takeHandle(handle_, access_, path);
}

void RecordFile::adopt(int handle, std::string_view path, std::uint64_t length) {
  if (open_) raise(kFileAlreadyOpen);
  takeHandle(handle, Access::readWrite, path);
  adoptedLength_ = length;
}

void RecordFile::takeHandle(int handle, Access access, std::string_view path) {
  handle_ = handle;
  access_ = access;
  path_.assign(path);
  adoptedLength_.reset();
  buffer_.fill(0);
  headRead_ = false;
  headLength_ = 0;
  headPending_ = 0;
  open_ = true;
}

bool RecordFile::openFirstGranted(const dos::ResolvedName& name) {
  // The first of read-write, write-only and read-only that the system grants
  // stays in force; a file that may only be read fails at its first write.
  dos::DosStatus refused;
  for (Access access : {Access::readWrite, Access::writeOnly, Access::readOnly}) {
    const dos::DosResult<int> result = files_.open(name, access);
    if (result.ok()) {
      handle_ = result.value;
      access_ = access;
      return true;
    }
    if (result.error == DosError::fileNotFound) return false;
    refused = result.error;
    if (!isRefusedAccess(result.error)) break;
  }
  raiseDosFailure(refused.failure(DosStep::opening), path_);
}

void RecordFile::createEmpty(const dos::ResolvedName& name) {
  const dos::DosResult<int> created = files_.create(name);
  if (!created.ok()) raiseDosFailure(created.error.failure(DosStep::creating), path_);
  if (const dos::DosStatus closed = files_.close(created.value); !closed.ok())
    raiseTransferFailure(closed);
}

std::vector<FieldView> RecordFile::layOutFields(std::initializer_list<int> widths) {
  if (!open_) raise(kBadFileMode);
  std::vector<FieldView> views;
  views.reserve(widths.size());
  int offset = 0;
  for (int width : widths) {
    views.push_back(checkedView(offset, width));
    offset += width;
  }
  return views;
}

FieldView RecordFile::layOutField(int width) {
  if (!open_) raise(kBadFileMode);
  return checkedView(0, width);
}

void RecordFile::storeField(const FieldView& view, std::string_view text) {
  const Window window = windowOf(view);
  const std::size_t copied = std::min(text.size(), window.size);
  std::uint8_t* first = buffer_.data() + window.start;
  std::memcpy(first, text.data(), copied);
  std::fill(first + copied, first + window.size, std::uint8_t{0x20});
}

std::string RecordFile::fieldText(const FieldView& view) const {
  return std::string(fieldBytes(view));
}

std::string_view RecordFile::fieldBytes(const FieldView& view) const {
  const Window window = windowOf(view);
  const auto* first = reinterpret_cast<const char*>(buffer_.data()) + window.start;
  return std::string_view(first, window.size);
}

void RecordFile::readRecord(std::int32_t n) {
  checkRecordNumber(n);
  if (!open_) raise(kBadFileNameOrNumber);
  if (isHeadRecord(n)) {
    readHead();
    std::memcpy(buffer_.data(), head_.data() + recordOffset(n), recordLength);
    return;
  }
  flush();
  seekRecord(n);
  std::array<std::uint8_t, recordLength> incoming{};
  const dos::DosResult<std::size_t> result = files_.read(handle_, incoming);
  if (!result.ok()) raiseTransferFailure(result.error);
  // A short last piece of the file, or a record past its end, reads as
  // zero bytes where the file has none.
  const std::size_t moved = std::min<std::size_t>(result.value, recordLength);
  std::fill(incoming.begin() + static_cast<std::ptrdiff_t>(moved), incoming.end(),
            std::uint8_t{0});
  buffer_ = incoming;
}

void RecordFile::readHead() {
  if (headRead_) return;
  seekRecord(1);
  headAsRead_.fill(0);
  const dos::DosResult<std::size_t> result = files_.read(handle_, headAsRead_);
  if (!result.ok()) raiseTransferFailure(result.error);
  // Zero bytes where the file has none, as for a record past the end.
  headLength_ = std::min(result.value, headBytes);
  std::fill(headAsRead_.begin() + static_cast<std::ptrdiff_t>(headLength_), headAsRead_.end(),
            std::uint8_t{0});
  // Records written before the read keep what was stored in them.
  if (headPending_ == 0) {
    head_ = headAsRead_;
  } else {
    for (std::int32_t n = 1; n <= headRecords; ++n) {
      if ((headPending_ & headBit(n)) != 0) continue;
      const std::uint32_t at = recordOffset(n);
      std::memcpy(head_.data() + at, headAsRead_.data() + at, recordLength);
    }
  }
  headRead_ = true;
}

std::string RecordFile::firstBytes() {
  if (!open_) raise(kBadFileNameOrNumber);
  readHead();
  return std::string(headAsRead_.begin(),
                     headAsRead_.begin() + static_cast<std::ptrdiff_t>(headLength_));
}

std::span<const std::uint8_t> RecordFile::firstBytesRead() {
  if (!open_) raise(kBadFileNameOrNumber);
  readHead();
  return std::span<const std::uint8_t>(headAsRead_.data(), headLength_);
}

void RecordFile::knowFirstBytes(std::span<const std::uint8_t> first) {
  if (!open_ || headRead_ || headPending_ != 0) return;
  headAsRead_.fill(0);
  headLength_ = std::min(first.size(), headBytes);
  std::copy_n(first.begin(), headLength_, headAsRead_.begin());
  head_ = headAsRead_;
  headRead_ = true;
}

std::int64_t RecordFile::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  if (!open_) raise(kBadFileNameOrNumber);
  if (offset > std::numeric_limits<std::uint32_t>::max()) return -1;
  flush();
  if (const dos::DosStatus sought = files_.seek(handle_, static_cast<std::uint32_t>(offset));
      !sought.ok())
    raiseTransferFailure(sought);
  const dos::DosResult<std::size_t> result = files_.read(handle_, bytes);
  if (!result.ok()) raiseTransferFailure(result.error);
  return static_cast<std::int64_t>(std::min(result.value, bytes.size()));
}

std::size_t RecordFile::headLength() {
  if (!open_) raise(kBadFileNameOrNumber);
  readHead();
  return headLength_;
}

std::uint64_t RecordFile::lengthAtOpen() const {
  if (!open_) return 0;
  return adoptedLength_ ? *adoptedLength_ : files_.lengthAtOpen(handle_);
}

void RecordFile::writeRecord(std::int32_t n) {
  checkRecordNumber(n);
  if (!open_) raise(kBadFileNameOrNumber);
  if (isHeadRecord(n)) {
    std::memcpy(head_.data() + recordOffset(n), buffer_.data(), recordLength);
    headPending_ |= headBit(n);
    return;
  }
  flush();
  seekRecord(n);
  const dos::DosResult<std::size_t> written =
      files_.write(handle_, std::span<const std::uint8_t>(buffer_));
  if (!written.ok()) raiseWriteFailure(written.error);
}

void RecordFile::flush() {
  if (!open_ || headPending_ == 0) return;
  // One write from the first record written to the last; records between
  // them that were not written go out as they were read.
  const std::int32_t first = std::countr_zero(headPending_) + 1;
  const std::int32_t last = std::bit_width(headPending_);
  if (last > first && std::popcount(headPending_) != last - first + 1) readHead();
  headPending_ = 0;
  seekRecord(first);
  const std::size_t size = static_cast<std::size_t>(last - first + 1) * recordLength;
  const std::span<const std::uint8_t> records(head_.data() + recordOffset(first), size);
  // A write that stops in a record fails as that record's own write would.
  const dos::DosResult<std::size_t> written = files_.write(handle_, records);
  if (!written.ok()) raiseWriteFailure(written.error);
}

void RecordFile::close() {
  if (!open_) return;
  flush();
  if (const dos::DosStatus closed = release(); !closed.ok()) raiseTransferFailure(closed);
}

void RecordFile::seekRecord(std::int32_t n) {
  if (const dos::DosStatus sought = files_.seek(handle_, recordOffset(n)); !sought.ok())
    raiseTransferFailure(sought);
}

void RecordFile::raiseTransferFailure(const dos::DosStatus& failed) const {
  raiseDosFailure(failed.failure(DosStep::transferring), path_);
}

void RecordFile::raiseWriteFailure(const dos::DosStatus& failed) {
  const dos::DosFailure failure = failed.failure(DosStep::transferring);
  // A full disk ends the file's use: it is closed before the failure is
  // raised. Any other refusal leaves it open.
  if (failure.error == DosError::diskFull) closeQuietly();
  raiseDosFailure(failure, path_);
}

void RecordFile::closeQuietly() {
  if (open_) release();
}

dos::DosStatus RecordFile::release() {
  // The object is Closed whether or not the system closes the handle cleanly.
  const int handle = handle_;
  forget();
  return files_.close(handle);
}

void RecordFile::forget() {
  open_ = false;
  handle_ = -1;
  buffer_.fill(0);
  headRead_ = false;
  headLength_ = 0;
  headPending_ = 0;
}

}  // namespace pelatone
