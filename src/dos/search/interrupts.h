// Software interrupts: INT 21h functions 1Ah (set the disk transfer area),
// 4Eh (find first) and 4Fh (find next), served by the directory search on
// the host. Addresses in DX are offsets into the program's data segment.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/files/dos_files.h"
#include "dos/files/dos_names.h"

namespace pelatone::dos {

/// The registers handed to and taken back from an interrupt.
struct RegisterRecord {
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0,
               flags = 0, ds = 0, es = 0;
};

constexpr std::int16_t kCarryFlag = 0x0001;

/// The program's data segment, in which the transfer area and the search
/// text live.
using DataSegment = std::array<std::uint8_t, 65536>;

/// The disk transfer area as find first and find next fill it: where each
/// field stands from the start of the area, and the area's size.
namespace transfer_area {
inline constexpr std::size_t kDriveAt = 0;       // 3: drive C:
inline constexpr std::size_t kPatternAt = 1;     // 11 bytes: the pattern in padded form
inline constexpr std::size_t kPatternSize = kNameWidth + kExtensionWidth;
inline constexpr std::size_t kMaskAt = 12;       // the attribute mask asked for
static_assert(kPatternAt + kPatternSize == kMaskAt);
inline constexpr std::size_t kNextIndexAt = 13;  // 4 bytes: the next match to give
inline constexpr std::size_t kSearchIdAt = 17;   // 4 bytes: which search
inline constexpr std::size_t kAttributeAt = 21;
inline constexpr std::size_t kTimeAt = 22;
inline constexpr std::size_t kDateAt = 24;
inline constexpr std::size_t kSizeAt = 26;
/// The found name, NUL-padded to its 13 bytes: the longest and a NUL.
inline constexpr std::size_t kNameAt = 30;
inline constexpr std::size_t kNameSize = kDottedNameWidth + 1;
inline constexpr std::size_t kSize = kNameAt + kNameSize;
}  // namespace transfer_area

class DirectorySearch;

class Interrupts {
 public:
  explicit Interrupts(DosFiles& files);
  ~Interrupts();

  /// Calls interrupt `number` (0 to 255) with the registers of `in`, working
  /// on `data`; gives the registers as the interrupt returns them.
  RegisterRecord call(int number, const RegisterRecord& in, DataSegment& data);
  /// Why the last call's search could not go on: the critical error of a
  /// disk it could not read, which DOS hands to its critical-error handler,
  /// or the condition of a directory entry it could not look at; none when
  /// there was none.
  DosError searchFailure() const { return searchFailure_.error; }
  /// The host's errno behind that failure, and the name of the directory
  /// or entry it concerns.
  int searchFailureErrno() const { return searchFailure_.hostErrno; }
  const std::string& searchFailedOn() const { return searchFailure_.name; }
  /// The file the last call's search found, as the host spells it (the
  /// transfer area holds its upper-case DOS name); empty when it found none.
  const std::string& foundHostName() const { return foundHostName_; }

 private:
  struct SearchFailure {
    DosError error = DosError::none;
    int hostErrno = 0;
    std::string name;
  };
  SearchFailure searchFailure_;
  std::string foundHostName_;
  std::uint16_t transferAreaOffset_ = 0x80;
  std::unique_ptr<DirectorySearch> search_;
};

}  // namespace pelatone::dos
