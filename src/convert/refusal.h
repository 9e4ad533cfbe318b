// Why a file cannot be converted: the code of the refusal and the check
// that failed, in words for the standard-error line.
#pragma once

#include <optional>
#include <string>

#include "errors/failure.h"

namespace pelatone {

struct Refusal {
  int code = kNotEightBitMono;
  /// Which check failed ("16 bits per sample, 2 channels"), and where the
  /// advice on the screen does not fit the file, what to do instead.
  std::string cause;

  bool operator==(const Refusal&) const = default;
};

/// Raises the refusal, when there is one, for the file being converted.
inline void raiseIfRefused(const std::optional<Refusal>& refusal) {
  if (refusal) raise(refusal->code, std::nullopt, refusal->cause);
}

}  // namespace pelatone
