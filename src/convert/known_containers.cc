#include "convert/known_containers.h"

#include <string>
#include <string_view>

namespace pelatone {

namespace {

using namespace std::string_view_literals;

struct Container {
  std::string_view tag;     // at byte 0
  std::string_view form;    // at byte 8 unless empty
  std::string_view guid;    // bytes 4-15 behind the tag unless empty
  std::string_view what;    // the file, as the refusal names it
  std::string_view name;    // the input's name in the sox line
};

// Wave64 is "riff" and the rest of its chunk GUID.
constexpr std::string_view kWave64Guid = "\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00"sv;

constexpr Container kContainers[] = {
    {".snd"sv, {}, {}, "a Sun/NeXT AU file", "IN.SND"},
    {"dns."sv, {}, {}, "a Sun/NeXT AU file, its bytes reversed", "IN.SND"},
    {".sd\0"sv, {}, {}, "a DEC AU file", "IN.SND"},
    {"\0ds."sv, {}, {}, "a DEC AU file, its bytes reversed", "IN.SND"},
    {"FORM"sv, "AIFF"sv, {}, "an AIFF file", "IN.AIFF"},
    {"FORM"sv, "AIFC"sv, {}, "an AIFF-C file", "IN.AIFC"},
    {"fLaC"sv, {}, {}, "a FLAC file", "IN.FLAC"},
    {"OggS"sv, {}, {}, "an Ogg file", "IN.OGG"},
    {"ID3"sv, {}, {}, "an MP3 file with an ID3 tag", "IN.MP3"},
    {"RIFX"sv, {}, {}, "a big-endian RIFX WAV file", "IN.WAV"},
    {"RF64"sv, {}, {}, "an RF64 WAV file", "IN.WAV"},
    {"BW64"sv, {}, {}, "a BW64 WAV file", "IN.WAV"},
    {"riff"sv, {}, kWave64Guid, "a Wave64 file", "IN.W64"},
    {"caff"sv, {}, {}, "a CAF file", "IN.CAF"},
    {"wvpk"sv, {}, {}, "a WavPack file", "IN.WV"},
};

bool holdsAt(std::string_view bytes, std::size_t at, std::string_view wanted) {
  return bytes.size() >= at + wanted.size() && bytes.substr(at, wanted.size()) == wanted;
}

bool matches(std::string_view bytes, const Container& container) {
  if (!holdsAt(bytes, 0, container.tag)) return false;
  if (!container.form.empty() && !holdsAt(bytes, 8, container.form)) return false;
  return container.guid.empty() || holdsAt(bytes, container.tag.size(), container.guid);
}

}  // namespace

std::optional<Refusal> refusalOfContainer(const SourceHead& head) {
  for (const Container& container : kContainers) {
    if (!matches(head.bytes(), container)) continue;
    std::string cause(container.what);
    // sox names both kinds .snd; this program's SND is the one sox calls sndt.
    if (container.name == "IN.SND") cause += ", not this program's SND (sox's -t sndt)";
    cause += "; make it 8-bit mono WAV: sox ";
    cause += container.name;
    cause += " -b 8 -e unsigned -c 1 -r 22050 OUT.WAV";
    return Refusal{kNotEightBitMono, std::move(cause)};
  }
  return std::nullopt;
}

}  // namespace pelatone
