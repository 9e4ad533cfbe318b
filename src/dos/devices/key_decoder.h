// The keys of a reply line and the terminal bytes they come as: a byte for
// each ordinary character and control key, an escape sequence (ESC [ ... or
// ESC O x) for the cursor and editing keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelatone::dos {

enum class KeyCode {
  character,  // an ordinary character, in Key::character
  enter,
  backspace,
  del,
  left,
  right,
  home,
  end,
  ctrlEnd,
  escape,
  insert,
  tab,
  ctrlC,
  ctrlD,      // the terminal's end-of-input key
  endOfInput,
  other,      // a key with no meaning for a reply line
};

struct Key {
  KeyCode code = KeyCode::other;
  std::uint8_t character = 0;
};

struct DecodedKey {
  Key key;
  std::size_t length = 0;  // the bytes the key takes from the start
};

/// The key that `bytes` begin with, or nothing while they may be the start
/// of an escape sequence whose rest has not come yet. `complete`: no more
/// bytes come in time, so what there is makes a key: a lone ESC is the Esc
/// key, a sequence cut short a key with no meaning. An ESC followed by a
/// byte that begins no sequence is the Esc key alone; the byte is the start
/// of the next key. No bytes at all are the end of input.
std::optional<DecodedKey> decodeKey(std::string_view bytes, bool complete);

}  // namespace pelatone::dos
