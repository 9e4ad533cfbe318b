// Header bytes as the record file carries them: texts of one character per
// byte, any byte value included.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "recordfile/record_file.h"

namespace pelatone {

/// A text of the bytes, in order.
inline std::string bytesText(std::initializer_list<std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) text += static_cast<char>(byte);
  return text;
}

/// Writes record n through one view of eight bytes holding the text.
inline void writeWholeRecord(RecordFile& file, std::int32_t n, std::string_view eightBytes) {
  auto views = file.layOutFields({8});
  file.storeField(views[0], eightBytes);
  file.writeRecord(n);
}

}  // namespace pelatone
