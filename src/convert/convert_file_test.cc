/*
 * Runs whole conversions through convertFile and checks what they leave: the bytes on disk, the
 * folder's names, the screen text and the raised codes. Builders make the input and lay the
 * expected header over it, since a conversion rewrites only the front of the copy and keeps the
 * samples behind it. A case builds its own ConversionFixture, writes the input, chooses the target
 * in the job, sets speed and size where a headerless source needs them, and converts. Replies must
 * be handed to the fixture's constructor, because its pipe is closed behind them and a question
 * too many ends the program.
 */
#include "convert/convert_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "errors/failure.h"
#include "support/conversion_fixture.h"
#include "support/raised_code.h"
#include "support/sound_files.h"

namespace pelatone {
namespace {

using testing::Bytes;
using testing::ConversionFixture;
using testing::bytesOf;
using testing::hexBytes;
using testing::operator+;
using testing::resized;
using testing::sampleBytes;

// expectedSnd lays this text at offsets 28 to 39 without padding, so another length would shift
// the zero bytes behind it and the header would no longer end at 128.
const std::string description = "Bell sample!";  // twelve characters

/// Bytes of a full 44-byte WAV header: RIFF length, rate and data length.
Bytes wavWithFields(const std::string& riffLength, const std::string& rate, std::size_t length) {
  // The length is that of the whole file: 160 gives 44 header bytes and 116 samples. The data
  // length stays at 19992 (18 4E) while callers pass their own RIFF length, such as 20000 (20 4E);
  // the two differ, so the expected sizes show that the RIFF field is the one read.
  return resized(bytesOf("RIFF") + hexBytes(riffLength) + bytesOf("WAVEfmt ") +
                     hexBytes("10 00 00 00 01 00 01 00") + hexBytes(rate) + hexBytes(rate) +
                     hexBytes("01 00 08 00") + bytesOf("data") + hexBytes("18 4E 00 00") +
                     sampleBytes(length),
                 length);
}

/// The output expected: the input, lengthened with zero bytes to the end of
/// the header's last record when shorter, with the header laid over it.
Bytes overlaid(const Bytes& input, const Bytes& header, std::size_t lastRecordEnd) {
  // The end must not be smaller than the header, or the copy below would write past the vector. A
  // 10-byte input with a WAV header and end 48 gives 48 bytes: 44 of header, then four zero bytes.
  Bytes out = resized(input, std::max(input.size(), lastRecordEnd));
  std::copy(header.begin(), header.end(), out.begin());
  return out;
}

// Size and rate split into bytes, lowest first: 20000 at 11025 Hz is {0x20, 0x4E, 0x00, 0x11,
// 0x2B}. The initialisers below rely on this member order.
struct Fields {
  std::uint8_t sizeLow, sizeMiddle, sizeHigh, rateLow, rateHigh;
};

Bytes expectedWav(const Bytes& input, Fields v) {
  // Both WAV lengths are 512 less than the size, taken off in the middle byte alone: 20000 (4E 20)
  // becomes 19488 (4C 20). A middle byte of 0 or 1 stays as it is, so nothing is borrowed from the
  // high byte.
  const std::uint8_t m = v.sizeMiddle >= 2 ? static_cast<std::uint8_t>(v.sizeMiddle - 2) : v.sizeMiddle;
  const Bytes length{v.sizeLow, m, v.sizeHigh, 0};
  const Bytes rate{v.rateLow, v.rateHigh, 0, 0};
  return overlaid(input,
                  bytesOf("RIFF") + length + bytesOf("WAVEfmt ") +
                      hexBytes("10 00 00 00 01 00 01 00") + rate + rate + hexBytes("01 00 08 00") +
                      bytesOf("data") + length,
                  48);
}

// The size lies at offsets 27 to 29 and the time constant at 30. The rate bytes in the fields are
// not used, so the caller has to give the constant that belongs to the rate.
Bytes expectedVoc(const Bytes& input, Fields v, std::uint8_t timeConstant) {
  return overlaid(input,
                  bytesOf("Creative Voice File") + hexBytes("1A 1A 00 0A 01 29 11 01") +
                      Bytes{v.sizeLow, v.sizeMiddle, v.sizeHigh, timeConstant, 0},
                  32);
}

// The size appears twice, at offsets 8 and 16, and the rate at 20. With the description and 88
// zero bytes the header comes to exactly 128 bytes.
Bytes expectedSnd(const Bytes& input, Fields v) {
  const Bytes size{v.sizeLow, v.sizeMiddle, v.sizeHigh};
  return overlaid(input,
                  bytesOf("SOUND") + hexBytes("1A 00 00") + size + Bytes(5, 0) + size +
                      Bytes{0, v.rateLow, v.rateHigh, 0, 0} + hexBytes("0A 00 04 00") +
                      bytesOf(description) + Bytes(88, 0),
                  128);
}

struct Source {
  const char* name;
  Bytes bytes;
  Fields fields;             // as the reader (or the job) gives them
  int shownRate;             // rateHigh * 256 + rateLow
  std::uint8_t timeConstant; // written for a VOC target
};

// Each kind carries a different rate or size from its neighbours where it can, so a value left
// over from the job shows. The time constants follow from the rate: 1000000 / 11025 is about 90.7,
// and 256 less that rounds to 165.
std::vector<Source> sources() {
  const Bytes wav = wavWithFields("20 4E 00 00", "11 2B 00 00", 160);
  const Bytes voc = resized(bytesOf("Creative Voice File") + hexBytes("1A 1A 00 0A 01 29 11 01") +
                                hexBytes("10 27 00 A6 00") + sampleBytes(128, 9),
                            160);
  const Bytes snd = resized(bytesOf("SOUND") + hexBytes("1A 00 00 88 13 00 00 00 00 00 00") +
                                hexBytes("88 13 00 00 22 56 00 00 0A 00 04 00") +
                                bytesOf("descriptions") + Bytes(88, 0) + sampleBytes(32, 5),
                            160);
  Bytes voc8000 = voc;
  voc8000[30] = 131;  // outside the bands: 1000000 / 125 Hz
  const Bytes raw = sampleBytes(160, 1);
  // Headerless sources take speed 8000 and size 5000 from the job.
  return {
      // A VOC target gets the time constant nearest the rate; from a VOC
      // source, the source's own, in a band (166) or not.
      {"WAV", wav, {0x20, 0x4E, 0x00, 0x11, 0x2B}, 11025, 165},
      {"VOC", voc, {0x10, 0x27, 0x00, 0xF8, 0x2A}, 11000, 166},
      {"VOC outside the bands", voc8000, {0x10, 0x27, 0x00, 0x40, 0x1F}, 8000, 131},
      {"SND", snd, {0x88, 0x13, 0x00, 0x22, 0x56}, 22050, 211},
      {"headerless", raw, {0x88, 0x13, 0x00, 0x40, 0x1F}, 8000, 131},
      {"short headerless", resized(raw, 10), {0x88, 0x13, 0x00, 0x40, 0x1F}, 8000, 131},
  };
}

TEST(ConvertFile, EverySourceKindToEveryTargetGivesTheLayoutOverTheCopy) {
  for (const Source& source : sources()) {
    for (const char* letter : {"W", "V", "S"}) {
      // Only the SND target asks for the description; for the other two the reply stays unread in
      // the pipe.
      ConversionFixture f(description + "\n");
      f.dir.write("IN.DAT", source.bytes);
      f.job.chooseTarget(letter);
      // Given beforehand so that the headerless sources raise no question. For sources with a
      // header these values must be gone afterwards, replaced by the header's own, which the job
      // checks below confirm.
      f.job.speed = 8000;
      f.job.size = 5000;
      const std::string context = std::string(source.name) + " to " + letter;
      ASSERT_EQ(f.convert("IN.DAT", "OUT.DAT"), ConversionOutcome::converted) << context;
      EXPECT_FALSE(f.workingFile.isOpen()) << context;

      const Bytes expected = letter[0] == 'W'   ? expectedWav(source.bytes, source.fields)
                             : letter[0] == 'V' ? expectedVoc(source.bytes, source.fields,
                                                              source.timeConstant)
                                                : expectedSnd(source.bytes, source.fields);
      EXPECT_EQ(f.dir.read("OUT.DAT"), expected) << context;
      // The header goes over the copy, so the input has to come through unchanged.
      EXPECT_EQ(f.dir.read("IN.DAT"), source.bytes) << context;

      const Fields& v = source.fields;
      EXPECT_EQ(f.job.speed, static_cast<float>(source.shownRate)) << context;
      EXPECT_EQ(f.job.size, static_cast<float>(v.sizeHigh * 65536 + v.sizeMiddle * 256 + v.sizeLow))
          << context;
      EXPECT_NE(f.screen().find("The file was sampled at " + std::to_string(source.shownRate) +
                                " Hz.\r\n"),
                std::string::npos)
          << context;
    }
  }
}

TEST(ConvertFile, WorkedExampleGivesTheListedBytesFromWavAndFromHeaderlessInput) {
  const Bytes wav = wavWithFields("20 4E 00 00", "11 2B 00 00", 200);
  const Bytes raw = sampleBytes(200, 1);
  // Written out as literal bytes, independent of the builders above, so a mistake shared by
  // builder and writer would still show. The size 20000 stands as 20 4E in VOC and SND but as 20
  // 4C in WAV.
  const Bytes wavHeader = hexBytes(
      "52 49 46 46 20 4C 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 "
      "11 2B 00 00 11 2B 00 00 01 00 08 00 64 61 74 61 20 4C 00 00");
  const Bytes vocHeader = hexBytes(
      "43 72 65 61 74 69 76 65 20 56 6F 69 63 65 20 46 69 6C 65 1A 1A 00 0A 01 "
      "29 11 01 20 4E 00 A5 00");
  const Bytes sndHeader =
      hexBytes("53 4F 55 4E 44 1A 00 00 20 4E 00 00 00 00 00 00 20 4E 00 00 11 2B 00 00 "
               "0A 00 04 00") +
      bytesOf(description) + Bytes(88, 0);
  struct Target {
    const char* letter;
    const Bytes& header;
  } const targets[] = {{"W", wavHeader}, {"V", vocHeader}, {"S", sndHeader}};

  for (const Bytes* input : {&wav, &raw}) {
    for (const auto& target : targets) {
      ConversionFixture f(description + "\n");
      f.dir.write("IN.DAT", *input);
      f.job.chooseTarget(target.letter);
      f.job.speed = 11025;
      f.job.size = 20000;
      f.convert("IN.DAT", "OUT.DAT");
      // At 200 bytes the input is longer than the longest header, 128 bytes, so it needs no
      // lengthening before the overlay.
      Bytes expected = *input;
      std::copy(target.header.begin(), target.header.end(), expected.begin());
      EXPECT_EQ(f.dir.read("OUT.DAT"), expected)
          << target.letter << (input == &raw ? " from headerless" : " from WAV");
    }
  }
}

TEST(ConvertFile, ASourceCutInsideItsHeaderOrNotEightBitMonoIsRefusedBeforeItsRateIsShown) {
  const Bytes wav = wavWithFields("20 4E 00 00", "11 2B 00 00", 160);
  Bytes stereo = wav;
  // Offset 22 is the low byte of the channel count.
  stereo[22] = 2;
  Bytes packed = testing::vocFile(166, 100);
  packed[31] = 1;
  // Each cut ends one byte short of something the reader needs: 35 bytes lose the upper half of
  // the WAV sample width, 31 the VOC byte at offset 31, and 21 the high byte of the SND rate.
  const std::pair<const char*, Bytes> cases[] = {
      {"WAV of 35 bytes", resized(wav, 35)},
      {"stereo WAV", stereo},
      {"VOC of 31 bytes", resized(testing::vocFile(166, 100), 31)},
      {"packed VOC", packed},
      {"SND of 21 bytes", resized(testing::sndFile(22050, 100), 21)},
  };
  for (const auto& [what, bytes] : cases) {
    ConversionFixture f;
    f.dir.write("IN.DAT", bytes);
    f.job.chooseTarget("W");
    EXPECT_EQ(testing::raisedCode([&] { f.convert("IN.DAT", "OUT.DAT"); }), kNotEightBitMono)
        << what;
    const std::string screen = f.screen();
    const std::string ending = "Checking format of input file...\r\n\r\n";
    // Without this check a shorter screen would make the unsigned subtraction below wrap round,
    // and substr would throw instead of reporting the text. The ending itself shows that a
    // declined copy does not raise at once: convertFile goes on to the header reading, which
    // raises after these lines.
    ASSERT_GE(screen.size(), ending.size()) << what;
    EXPECT_EQ(screen.substr(screen.size() - ending.size()), ending) << what;
    // The source was refused before it was copied: nothing was made, so
    // nothing is open or left for the trap to remove.
    EXPECT_EQ(f.dir.names(), std::vector<std::string>{"IN.DAT"}) << what;
    EXPECT_FALSE(f.workingFile.isOpen()) << what;
    EXPECT_TRUE(f.unfinished.path().empty()) << what;
  }
}

TEST(ConvertFile, ASizeOfSixteenMebibytesOrMoreIsRefusedForAVocTarget) {
  // Lengths are stored lowest byte first, so the first is 16777216, the smallest that no longer
  // fits the three size bytes of a VOC header, and the second is the largest four bytes hold.
  for (const char* length : {"00 00 00 01", "FF FF FF FF"}) {
    ConversionFixture f;
    const Bytes wav = wavWithFields(length, "11 2B 00 00", 160);
    f.dir.write("IN.DAT", wav);
    f.job.chooseTarget("V");
    EXPECT_EQ(testing::raisedCode([&] { f.convert("IN.DAT", "OUT.DAT"); }), kTooLargeForVoc)
        << length;
    // Its header told before the copy: nothing was made.
    EXPECT_EQ(f.dir.names(), std::vector<std::string>{"IN.DAT"}) << length;
    EXPECT_FALSE(f.workingFile.isOpen()) << length;
    EXPECT_TRUE(f.unfinished.path().empty()) << length;
    const std::string screen = f.screen();
    // The target's name is already out when the refusal is raised, but the "..." that follows a
    // written header is not.
    const std::string ending = "Converting MicroSoft WAV to Creative Labs VOC";
    ASSERT_GE(screen.size(), ending.size());
    EXPECT_EQ(screen.substr(screen.size() - ending.size()), ending) << length;
  }
}

TEST(ConvertFile, TheTimeConstantWrittenIsReadBackAsTheRateItMeans) {
  // rate given, time constant written, rate read back from the VOC: the
  // band's in a band, else 1000000 / (256 - t), at most 65535.
  struct Case {
    // For 16000 the exact divisor is 62.5: 63 gives 15873, 127 off, and 62 gives 16129, 129 off,
    // so 256 - 63 = 193 is written. A rate too low for the scale, such as 3000, stops at constant
    // 0, and 65535 reads back as 66667 capped to 65535.
    int rate, timeConstant, readBack;
  } const cases[] = {
      {3000, 0, 3906},      {3913, 0, 3906},      {5500, 74, 5500},     {8000, 131, 8000},
      {11000, 165, 11000},  {11025, 165, 11000},  {16000, 193, 15873},  {22000, 211, 22000},
      {22050, 211, 22000},  {44100, 233, 43478},  {48000, 235, 47619},  {65535, 241, 65535},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    f.dir.write("IN.RAW", sampleBytes(400, 1));
    f.job.speed = static_cast<float>(c.rate);
    f.job.size = 400;
    f.job.chooseTarget("V");
    ASSERT_EQ(f.convert("IN.RAW", "OUT.VOC"), ConversionOutcome::converted) << c.rate;
    EXPECT_EQ(f.dir.read("OUT.VOC")[30], c.timeConstant) << c.rate;

    f.job.chooseTarget("W");
    // The first conversion printed the given rate. For one that survives unchanged, such as 8000,
    // a search from the start would find that old line and prove nothing.
    const std::size_t before = f.screen().size();
    ASSERT_EQ(f.convert("OUT.VOC", "BACK.WAV"), ConversionOutcome::converted) << c.rate;
    EXPECT_NE(f.screen().find("The file was sampled at " + std::to_string(c.readBack) + " Hz.",
                              before),
              std::string::npos)
        << c.rate;
    const Bytes back = f.dir.read("BACK.WAV");
    EXPECT_EQ(back[24] + 256 * back[25], c.readBack) << c.rate;
  }
}

TEST(ConvertFile, WritesTheConversionLinesInOrder) {
  ConversionFixture f;
  // The name on disk and the format letter are in lower case on purpose: the conversion is asked
  // for BELL.WAV and must still find the file.
  f.dir.write("bell.wav", wavWithFields("20 4E 00 00", "11 2B 00 00", 100));
  f.job.chooseTarget("v");
  f.convert("BELL.WAV", "BELL.VOC");
  EXPECT_EQ(f.screen(),
            "Copying BELL.WAV to BELL.VOC...\r\n"
            "\r\n"
            "Checking format of input file...\r\n"
            "\r\n"
            "The file was sampled at 11025 Hz.\r\n"
            "\r\n"
            "Converting MicroSoft WAV to Creative Labs VOC...\r\n"
            "\r\n");
}

TEST(ConvertFile, SndDescriptionIsAskedBehindTheConvertingLine) {
  // The SND header writer asks its question between the target's name, written without a line end,
  // and the "..." line, which fixes the order checked below.
  ConversionFixture f(description + "\n");
  f.dir.write("BELL.WAV", wavWithFields("20 4E 00 00", "11 2B 00 00", 100));
  f.job.chooseTarget("s");
  f.convert("BELL.WAV", "BELL.SND");
  const std::string screen = f.screen();
  // The question follows on the same line; the "..." line after the reply.
  EXPECT_NE(screen.find("Converting MicroSoft WAV to DSound SND FormatEnter 12 character "),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("file? " + description + "\r\n...\r\n\r\n"), std::string::npos) << screen;
}

TEST(ConvertFile, AnyOtherFormatWordIsRefusedAfterClearAndBellWithTheCopyRemoved) {
  // Only a single exact letter chooses a format: a word that begins with a valid one, a doubled
  // letter, a trailing blank and the empty text are all refused.
  for (const char* format : {"x", "WAV", "", "ss", "w "}) {
    ConversionFixture f;
    const Bytes wav = wavWithFields("20 4E 00 00", "11 2B 00 00", 100);
    f.dir.write("BELL.WAV", wav);
    f.job.chooseTarget(format);
    // The refusal is returned, not raised, so that the caller can ask for the letter again;
    // convertFile has by then closed the working file and abandoned its target.
    EXPECT_EQ(f.convert("BELL.WAV", "BELL.OUT"), ConversionOutcome::formatRefused) << format;
    EXPECT_FALSE(f.workingFile.isOpen()) << format;
    EXPECT_EQ(f.dir.names(), std::vector<std::string>{"BELL.WAV"}) << format;
    const std::string screen = f.screen();
    const std::string ending = "Converting MicroSoft WAV to \r\n\a";
    ASSERT_GE(screen.size(), ending.size());
    EXPECT_EQ(screen.substr(screen.size() - ending.size()), ending) << format;
  }
}

TEST(ConvertFile, FailedCopyRaisesItsCauseBeforeAnythingIsOpened) {
  struct Case {
    const char* source;
    const char* target;
    int code;
  } const cases[] = {
      {"BELL.WAV", "NODIR/OUT.WAV", kPathNotFound},
      {"BELL.WAV", "OUT?.WAV", kBadFileName},
      {"NONE.WAV", "OUT.WAV", kPathFileAccessError},
  };
  for (const auto& c : cases) {
    ConversionFixture f;
    f.dir.write("BELL.WAV", wavWithFields("20 4E 00 00", "11 2B 00 00", 100));
    f.job.chooseTarget("V");
    try {
      f.convert(c.source, c.target);
      // This records the miss without leaving the test, so the checks behind the catch still run.
      ADD_FAILURE() << c.target << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), c.code) << c.source << " " << c.target;
    }
    EXPECT_FALSE(f.workingFile.isOpen());
    EXPECT_EQ(f.dir.names(), std::vector<std::string>{"BELL.WAV"}) << c.target;
    // A failed copy raises inside the copy step, so the screen stops at the copying line; a
    // declined one would have gone on to the checking lines.
    EXPECT_EQ(f.screen(), std::string("Copying ") + c.source + " to " + c.target + "...\r\n");
  }
}

TEST(ConvertFile, FileConvertedOntoItselfIsConvertedInPlace) {
  ConversionFixture f;
  const Bytes wav = wavWithFields("20 4E 00 00", "11 2B 00 00", 100);
  f.dir.write("BELL.WAV", wav);
  f.job.chooseTarget("V");
  // With one name for both, the input itself is the target: its first 32 bytes become the VOC
  // header and its length stays 100. Being the only name in the folder, it shows that no
  // replacement file was left.
  EXPECT_EQ(f.convert("BELL.WAV", "BELL.WAV"), ConversionOutcome::converted);
  EXPECT_EQ(f.dir.names(), std::vector<std::string>{"BELL.WAV"});
  EXPECT_EQ(f.dir.read("BELL.WAV"), expectedVoc(wav, {0x20, 0x4E, 0x00, 0x11, 0x2B}, 165));
}

TEST(ConvertFile, HeaderlessFileAfterAConversionTakesItsRateAndSizeWithoutAsking) {
  // The first conversion leaves 8000 and 5000 in the fixture's job, and the second takes them from
  // there. Were it to ask again, the empty pipe would end the program.
  ConversionFixture f("8000\n5000\n");  // answers for the first file only
  f.dir.write("ONE.RAW", sampleBytes(300, 1));
  f.dir.write("TWO.RAW", sampleBytes(400, 2));
  f.job.chooseTarget("W");
  f.convert("ONE.RAW", "ONE.WAV");
  const std::string first = f.screen();
  EXPECT_NE(first.find("What is the speed"), std::string::npos) << first;
  EXPECT_NE(first.find("300"), std::string::npos) << first;  // the listing of the copy
  f.convert("TWO.RAW", "TWO.WAV");
  // The screen file only grows, so cutting off the first conversion's text leaves that of the
  // second.
  const std::string second = f.screen().substr(first.size());
  EXPECT_EQ(second.find("What is"), std::string::npos) << second;
  // Both files share these fields: the size stays at the 5000 replied, although the files hold 300
  // and 400 bytes.
  const Fields fields{0x88, 0x13, 0x00, 0x40, 0x1F};
  EXPECT_EQ(f.dir.read("ONE.WAV"), expectedWav(sampleBytes(300, 1), fields));
  EXPECT_EQ(f.dir.read("TWO.WAV"), expectedWav(sampleBytes(400, 2), fields));
}

}  // namespace
}  // namespace pelatone
