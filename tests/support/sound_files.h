// Small sound files for tests, built byte by byte.
#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace pelatone::testing {

/// A 44-byte 8-bit mono WAV header for `samples` bytes at `rate`, then the
/// samples (a ramp, so that any shifted byte shows).
Bytes wavFile(std::uint32_t rate, std::uint32_t samples);

/// A 26-byte VOC header and one sound block with the time constant.
Bytes vocFile(std::uint8_t timeConstant, std::uint32_t samples);

/// A 128-byte SND header with the rate, then the samples.
Bytes sndFile(std::uint16_t rate, std::uint32_t samples);

/// Headerless data: `samples` bytes that begin with none of the tags.
Bytes rawFile(std::uint32_t samples);

}  // namespace pelatone::testing
