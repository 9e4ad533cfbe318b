/*
 * Serves a program's file searches by dispatching on the high byte of AX and working on a copy of
 * the registers. Setting the transfer area only stores an offset, which both find functions then
 * use to reach the data segment. Find first writes the search id and next index into that area,
 * and find next reads them back from there, so the program has to leave those bytes intact between
 * the two. Results come back through the area, with the carry flag and AX telling success from
 * failure.
 */
#include "dos/search/interrupts.h"

#include <string>

#include "dos/files/dos_names.h"
#include "dos/search/directory_search.h"
#include "dos/search/wildcard.h"

namespace pelatone::dos {
namespace {

constexpr int kDosServices = 0x21;
constexpr int kSetTransferArea = 0x1A;
constexpr int kFindFirst = 0x4E;
constexpr int kFindNext = 0x4F;

// DOS error codes returned in AX.
constexpr std::int16_t kFileNotFoundCode = 2;
constexpr std::int16_t kPathNotFoundCode = 3;
constexpr std::int16_t kNoMoreFilesCode = 18;

using namespace transfer_area;

constexpr std::uint8_t kDriveC = 3;
constexpr std::uint8_t kArchiveAttribute = 0x20;

// Registers are signed, so a value from 8000h up has to lose its sign before it is shifted or used
// as an offset: -2 becomes 65534.
std::uint16_t word(std::int16_t reg) { return static_cast<std::uint16_t>(reg); }

/// Access to the data segment from an offset, wrapping at its end.
class SegmentBytes {
 public:
  SegmentBytes(DataSegment& data, std::uint16_t offset) : data_(data), offset_(offset) {}
  // With offset FFF0h, byte 30 lands at 000Eh.
  std::uint8_t& operator[](std::size_t i) { return data_[(offset_ + i) & 0xFFFF]; }

  // Lowest byte first in memory, so the loop starts from the highest: bytes 02 01 give 0102h.
  std::uint32_t number(std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | (*this)[at + static_cast<std::size_t>(i)];
    return value;
  }
  void putNumber(std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) (*this)[at + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(value >> (8 * i));
  }

 private:
  DataSegment& data_;
  std::uint16_t offset_;
};

std::string textAt(DataSegment& data, std::uint16_t offset) {
  std::string text;
  // Unlike SegmentBytes this does not wrap: text without a NUL ends with the segment.
  for (std::size_t i = offset; i < data.size() && data[i] != 0; ++i)
    text += static_cast<char>(data[i]);
  return text;
}

// What a find first sets for the steps after it; a find next leaves it.
void fillSearch(SegmentBytes area, const std::string& paddedPattern, std::uint8_t mask) {
  area[kDriveAt] = kDriveC;
  for (std::size_t i = 0; i < kPatternSize; ++i)
    area[kPatternAt + i] = static_cast<std::uint8_t>(i < paddedPattern.size() ? paddedPattern[i] : ' ');
  area[kMaskAt] = mask;
}

// Where the search stands and the file it found.
void fillFound(SegmentBytes area, const SearchStep& step) {
  area.putNumber(kNextIndexAt, step.nextIndex, 4);
  area.putNumber(kSearchIdAt, step.searchId, 4);
  area[kAttributeAt] = kArchiveAttribute;
  area.putNumber(kTimeAt, step.file.time, 2);
  area.putNumber(kDateAt, step.file.date, 2);
  area.putNumber(kSizeAt, step.file.size, 4);
  // All 13 bytes are written, so a short name leaves no tail of a longer one found before.
  for (std::size_t i = 0; i < kNameSize; ++i)
    area[kNameAt + i] = static_cast<std::uint8_t>(i < step.file.name.size() ? step.file.name[i] : 0);
}

void setCarry(RegisterRecord& out, std::int16_t errorCode) {
  out.flags = static_cast<std::int16_t>(out.flags | kCarryFlag);
  out.ax = errorCode;
}

void clearCarry(RegisterRecord& out) {
  out.flags = static_cast<std::int16_t>(out.flags & ~kCarryFlag);
  out.ax = 0;
}

std::int16_t errorCodeFor(SearchStatus status) {
  switch (status) {
    case SearchStatus::fileNotFound: return kFileNotFoundCode;
    case SearchStatus::pathNotFound: return kPathNotFoundCode;
    // Disk and entry failures also reach the program as 18; find first keeps their cause in
    // searchFailure_.
    default: return kNoMoreFilesCode;
  }
}

}  // namespace

Interrupts::Interrupts(DosFiles& files)
    : search_(std::make_unique<DirectorySearch>(files)) {}

Interrupts::~Interrupts() = default;

RegisterRecord Interrupts::call(int number, const RegisterRecord& in, DataSegment& data) {
  // Cleared before the number is checked, so a call that searches nothing also forgets the last
  // result.
  searchFailure_.error = DosError::none;
  foundHostName_.clear();
  RegisterRecord out = in;
  if (number != kDosServices) return out;
  const int function = word(in.ax) >> 8;

  if (function == kSetTransferArea) {
    transferAreaOffset_ = word(in.dx);
  } else if (function == kFindFirst) {
    const std::string text = textAt(data, word(in.dx));
    SearchStep step = search_->findFirst(text);
    searchFailure_ = {step.failure, step.hostErrno, step.failedOn};
    if (step.status != SearchStatus::found) {
      setCarry(out, errorCodeFor(step.status));
    } else {
      // The file part the search matched, without a drive of its own
      // (SUB\C:*.WAV): the search took the drive, the area keeps the name.
      const std::string_view searched = splitPattern(withoutSurroundingBlanks(text)).searchedFile;
      const std::string shown = paddedForm(splitPattern(searched).searchedFile);
      const SegmentBytes area(data, transferAreaOffset_);
      // Only CL is kept, so 0110h stores 10h; the mask is recorded here but not passed to the
      // search.
      fillSearch(area, shown, static_cast<std::uint8_t>(word(in.cx)));
      fillFound(area, step);
      foundHostName_ = std::move(step.file.hostName);
      clearCarry(out);
    }
  } else if (function == kFindNext) {
    SegmentBytes area(data, transferAreaOffset_);
    SearchStep step;
    // Without the drive byte that find first writes, no search is asked and step keeps its
    // default, noMoreFiles.
    if (area[kDriveAt] == kDriveC)
      step = search_->findNext(area.number(kSearchIdAt, 4), area.number(kNextIndexAt, 4));
    if (step.status != SearchStatus::found) {
      setCarry(out, kNoMoreFilesCode);
    } else {
      fillFound(area, step);
      foundHostName_ = std::move(step.file.hostName);
      clearCarry(out);
    }
  }
  return out;
}

}  // namespace pelatone::dos
