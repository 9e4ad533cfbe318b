#include "dos/devices/key_decoder.h"

#include <algorithm>

namespace pelatone::dos {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// The bytes of a control sequence looked at behind ESC [ before it counts
// as a key with no meaning.
constexpr std::size_t kLongestControlSequence = 32;

DecodedKey keyOf(KeyCode code, std::size_t length) { return DecodedKey{Key{code}, length}; }

// What there is when no more is coming, or a wait for the rest.
std::optional<DecodedKey> cutShort(std::string_view bytes, bool complete) {
  if (!complete) return std::nullopt;
  return keyOf(KeyCode::other, bytes.size());
}

DecodedKey singleByte(std::uint8_t b) {
  switch (b) {
    case 0x0D:
    case 0x0A: return keyOf(KeyCode::enter, 1);
    case 0x7F:
    case 0x08: return keyOf(KeyCode::backspace, 1);
    case 0x09: return keyOf(KeyCode::tab, 1);
    case 0x03: return keyOf(KeyCode::ctrlC, 1);
    case 0x04: return keyOf(KeyCode::ctrlD, 1);
    default: break;
  }
  if (b < 0x20) return keyOf(KeyCode::other, 1);
  return DecodedKey{Key{KeyCode::character, b}, 1};
}

// ESC O x: the keypad's cursor keys in application mode.
std::optional<DecodedKey> singleShift(std::string_view bytes, bool complete) {
  if (bytes.size() < 3) return cutShort(bytes, complete);
  switch (bytes[2]) {
    case 'C': return keyOf(KeyCode::right, 3);
    case 'D': return keyOf(KeyCode::left, 3);
    case 'H': return keyOf(KeyCode::home, 3);
    case 'F': return keyOf(KeyCode::end, 3);
    default: return keyOf(KeyCode::other, 3);
  }
}

// The final byte of ESC [ ... with its first two parameters.
KeyCode controlSequenceKey(std::uint8_t final, const int (&parameters)[2]) {
  const bool ctrl = parameters[1] == 5;  // the modifier 5 is Ctrl
  switch (final) {
    case 'C': return KeyCode::right;
    case 'D': return KeyCode::left;
    case 'H': return KeyCode::home;
    case 'F': return ctrl ? KeyCode::ctrlEnd : KeyCode::end;
    case '~':
      switch (parameters[0]) {
        case 1:
        case 7: return KeyCode::home;
        case 4:
        case 8: return ctrl ? KeyCode::ctrlEnd : KeyCode::end;
        case 2: return KeyCode::insert;
        case 3: return KeyCode::del;
        default: return KeyCode::other;
      }
    default: return KeyCode::other;  // up, down, function keys, ...
  }
}

// ESC [, parameters (digits and ';') and a final byte from 40h to 7Eh;
// other bytes on the way are passed over.
std::optional<DecodedKey> controlSequence(std::string_view bytes, bool complete) {
  int parameters[2] = {0, 0};
  int count = 0;
  const std::size_t end = std::min(bytes.size(), 2 + kLongestControlSequence);
  for (std::size_t i = 2; i < end; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b >= '0' && b <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && parameters[count - 1] < 1000) {
        parameters[count - 1] = parameters[count - 1] * 10 + (b - '0');
      }
    } else if (b == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (b == '[' && i == 2) {
      // The Linux console's F1 to F5: ESC [ [ A to E.
      if (bytes.size() < 4) return cutShort(bytes, complete);
      return keyOf(KeyCode::other, 4);
    } else if (b >= 0x40 && b <= 0x7E) {
      return keyOf(controlSequenceKey(b, parameters), i + 1);
    }
  }
  if (end == 2 + kLongestControlSequence) return keyOf(KeyCode::other, end);
  return cutShort(bytes, complete);
}

}  // namespace

std::optional<DecodedKey> decodeKey(std::string_view bytes, bool complete) {
  if (bytes.empty()) return keyOf(KeyCode::endOfInput, 0);
  if (static_cast<std::uint8_t>(bytes[0]) != kEsc) {
    return singleByte(static_cast<std::uint8_t>(bytes[0]));
  }
  if (bytes.size() == 1) {
    if (!complete) return std::nullopt;
    return keyOf(KeyCode::escape, 1);
  }
  if (bytes[1] == '[') return controlSequence(bytes, complete);
  if (bytes[1] == 'O') return singleShift(bytes, complete);
  return keyOf(KeyCode::escape, 1);
}

}  // namespace pelatone::dos
