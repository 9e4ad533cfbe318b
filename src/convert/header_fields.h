// The size and rate bytes of the header being converted, and the format of
// the file they came from.
#pragma once

#include <cstdint>
#include <optional>

namespace pelatone {

struct SoundFormat;

struct HeaderFields {
  /// The input's format, headerless data included (sound_formats.h); null
  /// until a file has been read.
  const SoundFormat* sourceFormat = nullptr;
  std::uint8_t sizeLow = 0;
  std::uint8_t sizeMiddle = 0;
  std::uint8_t sizeHigh = 0;
  std::uint8_t rateLow = 0;
  std::uint8_t rateHigh = 0;
  /// Bits 24-31 of the data size. It stands behind the rate bytes so that a
  /// list of the first six fields keeps its meaning.
  std::uint8_t sizeTop = 0;
  /// A VOC source's own time constant, which a VOC target writes back
  /// unchanged; empty for every other source. Each file's reading sets or
  /// clears it.
  std::optional<std::uint8_t> vocTimeConstant;

  bool operator==(const HeaderFields&) const = default;
};

}  // namespace pelatone
