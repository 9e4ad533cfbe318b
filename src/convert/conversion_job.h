// The job of a run: what to convert, to what, and the speed and size for
// data without a header (0 when not given).
#pragma once

#include <string>

namespace pelatone {

struct ConversionJob {
  std::string inputPattern;
  std::string outputPattern;
  std::string targetFormat;
  float speed = 0;
  /// Held in double precision: a size fills a four-byte length, and single
  /// precision would round an odd size above 16 MiB to its neighbour.
  double size = 0;

  bool operator==(const ConversionJob&) const = default;
};

}  // namespace pelatone
