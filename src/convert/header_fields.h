// The size and rate bytes of the header being converted, and the kind of
// file they came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelatone {

/// The tag of the input's format, its first four bytes ("RIFF", "Crea",
/// "SOUN"), or "raw" for headerless data (sound_formats.h).
using SourceKind = std::string;

struct HeaderFields {
  SourceKind sourceKind;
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
