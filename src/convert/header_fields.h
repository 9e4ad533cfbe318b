// The size and rate bytes of the header being converted, and the kind of
// file they came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelatone {

/// The first four bytes of the input, or "raw" for headerless data.
namespace source_kind {
inline constexpr const char* wav = "RIFF";
inline constexpr const char* snd = "SOUN";
inline constexpr const char* voc = "Crea";
inline constexpr const char* raw = "raw";
}  // namespace source_kind

using SourceKind = std::string;

struct HeaderFields {
  SourceKind sourceKind;
  std::uint8_t sizeLow = 0;
  std::uint8_t sizeMiddle = 0;
  std::uint8_t sizeHigh = 0;
  std::uint8_t rateLow = 0;
  std::uint8_t rateHigh = 0;
  /// A VOC source's time constant outside the three rate bands, which a VOC
  /// target writes back unchanged; empty for every other source. Each file's
  /// reading sets or clears it.
  std::optional<std::uint8_t> vocTimeConstant;

  bool operator==(const HeaderFields&) const = default;
};

}  // namespace pelatone
