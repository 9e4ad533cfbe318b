/*
 * Finds a sound format by the tag that starts a file or by a target letter, both through one
 * table. An unknown tag falls back to headerlessFormat, while an unknown letter gives null, which
 * the caller must test for.
 */
#include "convert/sound_formats.h"

namespace pelatone {

namespace {

const SoundFormat* const kFormats[] = {&wavFormat, &vocFormat, &sndFormat, &headerlessFormat};

// Holds for 'A' to 'Z' only: 'S' is 18 past 'A' and gives 's'.
char lowerCase(char upper) { return static_cast<char>(upper - 'A' + 'a'); }

}  // namespace

const SoundFormat& formatOfTag(std::string_view firstBytes) {
  for (const SoundFormat* format : kFormats) {
    // The null test comes first because headerlessFormat has no tag to compare. The match is
    // exact: "SOUN" fits, "SOUND" does not.
    if (format->tag != nullptr && firstBytes == format->tag) return *format;
  }
  return headerlessFormat;
}

const SoundFormat* formatOfLetter(std::string_view letter) {
  if (letter.size() != 1) return nullptr;
  for (const SoundFormat* format : kFormats) {
    // Letter 0 marks a format that cannot be a target. Without this skip a single blank would
    // select it, since lowerCase(0) is 32, the blank's code in ASCII.
    if (format->letter == 0) continue;
    if (letter[0] == format->letter || letter[0] == lowerCase(format->letter)) return format;
  }
  return nullptr;
}

}  // namespace pelatone
