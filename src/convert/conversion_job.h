// The job of a run: what to convert, to what, and the speed and size for
// data without a header (0 when not given).
#pragma once

#include <string>

namespace pelatone {

struct SoundFormat;

struct ConversionJob {
  std::string inputPattern;
  std::string outputPattern;
  /// The target format's letter as it was given: the command line's word
  /// (upper-cased) or the reply to the question; empty while none is.
  std::string targetLetter;
  /// The format that targetLetter chooses, parsed once when it is given;
  /// null where it chooses none.
  const SoundFormat* targetFormat = nullptr;
  float speed = 0;
  /// Held in double precision: a size fills a four-byte length, and single
  /// precision would round an odd size above 16 MiB to its neighbour.
  double size = 0;

  /// Takes the letter as given and the format it chooses, if any.
  void chooseTarget(std::string letter);
  /// A letter was given, whether or not it chooses a format.
  bool targetGiven() const { return !targetLetter.empty(); }

  bool operator==(const ConversionJob&) const = default;
};

}  // namespace pelatone
