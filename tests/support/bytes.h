// Bytes for tests, written as text: a text's own bytes, hexadecimal pairs,
// a stand-in for sample data, joined, cut or filled.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelatone::testing {

using Bytes = std::vector<std::uint8_t>;

/// The text's bytes.
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// Bytes from hexadecimal pairs separated by blanks, e.g. "52 49 46 46".
inline Bytes hexBytes(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

inline Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

/// Bytes that stand for sample data: a pattern that no header byte repeats
/// by chance over a long stretch.
inline Bytes sampleBytes(std::size_t count, std::uint8_t seed = 3) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
  return bytes;
}

/// The bytes, cut or filled with zero bytes to the length.
inline Bytes resized(Bytes bytes, std::size_t length) {
  bytes.resize(length, 0);
  return bytes;
}

/// The bytes with `part` written over them from `offset` on, as a header
/// field is patched into a made file.
inline Bytes overwritten(Bytes bytes, std::size_t offset, const Bytes& part) {
  std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

}  // namespace pelatone::testing
