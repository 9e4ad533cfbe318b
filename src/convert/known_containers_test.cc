/*
 * Checks refusalOfContainer against a table of file starts, each placed in front of sample bytes.
 * A row with a text expects a refusal whose cause begins with that text and ends with the shared
 * sox options; a row with null expects no refusal. The rows that narrowly miss a tag, a form or a
 * GUID guard against matching too loosely.
 */
#include "convert/known_containers.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::hexBytes;
using testing::operator+;
using testing::sampleBytes;

std::optional<Refusal> refusalOf(const Bytes& start) {
  // The samples keep short starts from passing as misses on length alone: after a bare "riff"
  // there are bytes 4-15 to compare with the GUID.
  const Bytes file = start + sampleBytes(64);
  return refusalOfContainer(SourceHead(file, file.size()));
}

TEST(KnownContainers, EachTagIsNamedAndNothingElseIsGuessed) {
  const Bytes w64Guid = hexBytes("2E 91 CF 11 A5 D6 28 DB 04 C1 00 00");
  // A text that ends in a semicolon also shows that no SND note was added, since the sox advice
  // follows the container's name directly: "an AIFF file;".
  struct Case {
    Bytes start;
    const char* named;  // the start of the cause; null: headerless data
  } const cases[] = {
      {bytesOf(".snd"), "a Sun/NeXT AU file, not this program's SND (sox's -t sndt)"},
      {bytesOf("dns."), "a Sun/NeXT AU file, its bytes reversed, not this program's SND"},
      {bytesOf(".sd") + hexBytes("00"), "a DEC AU file, not this program's SND"},
      {hexBytes("00") + bytesOf("ds."), "a DEC AU file, its bytes reversed, not this"},
      {bytesOf("FORM") + hexBytes("00 00 10 00") + bytesOf("AIFF"), "an AIFF file;"},
      {bytesOf("FORM") + hexBytes("00 00 10 00") + bytesOf("AIFC"), "an AIFF-C file;"},
      {bytesOf("fLaC"), "a FLAC file;"},
      {bytesOf("OggS"), "an Ogg file;"},
      {bytesOf("ID3") + hexBytes("04"), "an MP3 file with an ID3 tag;"},
      {bytesOf("RIFX"), "a big-endian RIFX WAV file;"},
      {bytesOf("RF64"), "an RF64 WAV file;"},
      {bytesOf("BW64"), "a BW64 WAV file;"},
      {bytesOf("riff") + w64Guid, "a Wave64 file;"},
      {bytesOf("caff"), "a CAF file;"},
      {bytesOf("wvpk"), "a WavPack file;"},
      // Near misses are headerless data.
      {bytesOf("FORM") + hexBytes("00 00 10 00") + bytesOf("8SVX"), nullptr},
      {bytesOf("FORX") + hexBytes("00 00 10 00") + bytesOf("AIFF"), nullptr},
      {bytesOf(".sne"), nullptr},
      {bytesOf(".sd") + hexBytes("01"), nullptr},
      {bytesOf("OggT"), nullptr},
      {bytesOf("ID2"), nullptr},
      {bytesOf("id3"), nullptr},
      {bytesOf("riff") + hexBytes("2E 91 CF 11 00 00 00 00 00 00 00 00"), nullptr},
      {bytesOf("riff"), nullptr},
      {bytesOf("RIF"), nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    const std::string shown(c.start.begin(), c.start.end());
    const std::optional<Refusal> refusal = refusalOf(c.start);
    if (c.named == nullptr) {
      EXPECT_EQ(refusal, std::nullopt) << shown;
      continue;
    }
    // ASSERT leaves the test here, because the checks below dereference the optional.
    ASSERT_TRUE(refusal.has_value()) << shown;
    EXPECT_EQ(refusal->code, kNotEightBitMono) << shown;
    EXPECT_TRUE(refusal->cause.starts_with(c.named)) << refusal->cause;
    EXPECT_TRUE(refusal->cause.ends_with(" -b 8 -e unsigned -c 1 -r 22050 OUT.WAV")) << refusal->cause;
  }
}

}  // namespace
}  // namespace pelatone
