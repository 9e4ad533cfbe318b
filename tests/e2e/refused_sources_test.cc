// Sources whose header cannot carry what they hold: refused with the
// report, status 1 and the standard-error line, and no file harmed.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/intact.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace pelatone::testing {
namespace {

// Both texts are matched exactly, on the screen and on standard error. Code 77 goes with this one
// and code 78 with the next.
const std::string kNotEightBitMono = "Not an 8-bit mono PCM file";
const std::string kTooLargeForVoc = "File too large for VOC";

Bytes stereoWav() {
  Bytes wav = wavFile(22050, 400);
  // Offset 22 is the low byte of the channel count. Nothing else in the header changes, so the
  // refusal can only come from this field.
  wav[22] = 2;
  return wav;
}

/// A small WAV whose RIFF length says 16 MiB and more (its top byte 1).
Bytes wavOfSixteenMebibytes() {
  Bytes wav = wavFile(22050, 400);
  // The RIFF length is little-endian in bytes 4 to 7. It was 436, the 444-byte file less its first
  // 8 bytes, and a 1 in the top byte adds 16777216, which gives the 16777652 expected below. The
  // file itself stays small, so the refusal rests on the length stated, not on the bytes present.
  wav[7] = 1;
  return wav;
}

// Checks one refusal in both places it shows: type and code on the screen, and code, type and
// cause on standard error.
void expectRefused(const ProgramRun& run, int code, const std::string& type,
                   const std::string& cause) {
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("    Error type: " + type + "\r\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("    Errorcode for future reference:  " + std::to_string(code) +
                            " \r\n"),
            std::string::npos)
      << run.output;
  // One line, in the form of every failure's.
  EXPECT_EQ(run.errors.rfind("pelatone: ", 0), 0u) << run.errors;
  // The line break belongs to the text searched for, so the cause must end the line and an extra
  // finding after it would fail the test.
  EXPECT_NE(run.errors.find("error " + std::to_string(code) + ": " + type + "; " + cause + "\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(count(run.errors, "\n"), 1u) << run.errors;
}

// Each case runs twice, to a new name and onto the input itself. The second is the harder one, as
// the source is also the target and a refusal that came too late would already have changed it.
TEST(RefusedSources, NothingIsLeftAndAFileConvertedInPlaceKeepsItsBytes) {
  struct Case {
    const char* what;
    Bytes input;
    const char* letter;
    int code;
    const std::string& type;
    const char* cause;
  } const cases[] = {
      {"stereo WAV to VOC", stereoWav(), "V", 77, kNotEightBitMono, "2 channels"},
      {"stereo WAV to SND", stereoWav(), "S", 77, kNotEightBitMono, "2 channels"},
      {"VOC of 20 bytes to WAV", resized(vocFile(166, 100), 20), "W", 77, kNotEightBitMono,
       "the file ends at 20 bytes, inside its header"},
      {"WAV of 16 MiB to VOC", wavOfSixteenMebibytes(), "V", 78, kTooLargeForVoc,
       "a size of 16777652 bytes, 16777215 at most"},
  };
  for (const auto& c : cases) {
    for (const bool inPlace : {false, true}) {
      TempDir dir;
      dir.write("IN.DAT", c.input);
      // The reply is there for the description question that a conversion to SND asks; without it,
      // a run that got so far would end with 130 for want of input and hide the real result.
      const auto run = runPelatone(dir.path(), {"IN.DAT", inPlace ? "IN.DAT" : "OUT.DAT", c.letter},
                                   {.input = "Description\n"});
      SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ""));
      expectRefused(run, c.code, c.type, c.cause);
      // The full list of names also rules out a leftover working file, not just OUT.DAT.
      EXPECT_EQ(dir.names(), std::vector<std::string>{"IN.DAT"});
      EXPECT_EQ(dir.read("IN.DAT"), c.input);
    }
  }
}

/// A VOC whose first block of 100 samples is followed by two type-2 blocks
/// of continued sound and the terminator.
Bytes vocOfThreeBlocks() {
  Bytes voc = vocFile(166, 100);
  voc.pop_back();  // the terminator
  // After the type byte come three length bytes, lowest first: 32h is 50 samples and 1Eh is 30.
  // The terminator taken off above goes back at the very end, since a reader stops at it and would
  // never see blocks placed after it.
  return voc + hexBytes("02 32 00 00") + sampleBytes(50) + hexBytes("02 1E 00 00") +
         sampleBytes(30) + hexBytes("00");
}

// Each row spoils one or two header fields of a good file, or cuts it short, and expects the exact
// line on standard error. WAV fields are little-endian: 00 77 01 00 at offset 24 is 17700h, or
// 96000 Hz. In a VOC the first block starts at byte 26, so its type is at 26 and its pack type at
// 31; a cut to 31 bytes therefore ends just before the pack type. BIG.WAV states 1000000h, one
// more than the largest size allowed. Where two fields are wrong, the sample size is named before
// the channels.
TEST(RefusedSources, EachCheckNamesWhatItFoundOnStandardError) {
  const Bytes wav = wavFile(11025, 400);
  const Bytes voc = vocFile(166, 400);
  struct Case {
    const char* name;
    Bytes input;
    const char* letter;
    std::string line;
  } const cases[] = {
      {"ST44.WAV", overwritten(overwritten(wav, 22, hexBytes("02 00")), 34, hexBytes("10 00")),
       "V", "error 77: Not an 8-bit mono PCM file; 16 bits per sample, 2 channels"},
      {"FLOAT.WAV", overwritten(overwritten(wav, 20, hexBytes("03 00")), 34, hexBytes("20 00")),
       "W", "error 77: Not an 8-bit mono PCM file; 32-bit float (format tag 3), 32 bits per sample"},
      {"ALAW.WAV", overwritten(wav, 20, hexBytes("06 00")), "S",
       "error 77: Not an 8-bit mono PCM file; A-law (format tag 6); make it PCM: "
       "sox IN.WAV -b 8 -e unsigned -c 1 -r 22050 OUT.WAV"},
      {"ULAW.WAV", overwritten(wav, 20, hexBytes("07 00")), "S",
       "error 77: Not an 8-bit mono PCM file; \u00B5-law (format tag 7); make it PCM: "
       "sox IN.WAV -b 8 -e unsigned -c 1 -r 22050 OUT.WAV"},
      {"EXT.WAV", overwritten(wav, 20, hexBytes("FE FF")), "V",
       "error 77: Not an 8-bit mono PCM file; extensible (format tag FFFEh)"},
      {"ADPCM.WAV", overwritten(wav, 20, hexBytes("11 00")), "V",
       "error 77: Not an 8-bit mono PCM file; format tag 11h, not PCM"},
      {"R96K.WAV", overwritten(wav, 24, hexBytes("00 77 01 00")), "W",
       "error 77: Not an 8-bit mono PCM file; a rate of 96000 Hz, above 65535"},
      {"RMID.WAV", overwritten(wav, 8, bytesOf("RMID")), "W",
       "error 77: Not an 8-bit mono PCM file; form 'RMID', not WAVE"},
      {"LIST.WAV", overwritten(wav, 12, bytesOf("LIST")), "W",
       "error 77: Not an 8-bit mono PCM file; 'LIST' at byte 12, not the format chunk"},
      {"CUT.WAV", resized(wav, 30), "V",
       "error 77: Not an 8-bit mono PCM file; the file ends at 30 bytes, inside its header"},
      {"THREE.VOC", vocOfThreeBlocks(), "W",
       "error 77: Not an 8-bit mono PCM file; a VOC of 3 sound blocks; make it one: "
       "sox IN.VOC OUT.VOC"},
      {"PACKED.VOC", overwritten(voc, 31, hexBytes("01")), "W",
       "error 77: Not an 8-bit mono PCM file; first block packed (pack type 1)"},
      {"NEW.VOC", overwritten(voc, 26, hexBytes("09")), "S",
       "error 77: Not an 8-bit mono PCM file; first block of type 9, not 1"},
      {"AT27.VOC", overwritten(voc, 20, hexBytes("1B")), "S",
       "error 77: Not an 8-bit mono PCM file; first block at byte 27, not 26"},
      {"CUT.VOC", resized(voc, 31), "W",
       "error 77: Not an 8-bit mono PCM file; the file ends at 31 bytes, inside its header"},
      {"CUT.SND", resized(sndFile(22050, 100), 21), "W",
       "error 77: Not an 8-bit mono PCM file; the file ends at 21 bytes, inside its header"},
      {"AU.SND", bytesOf(".snd") + hexBytes("00 00 00 18 00 00 01 00 00 00 00 01") +
                     hexBytes("00 00 1F 40 00 00 00 01") + sampleBytes(256),
       "W",
       "error 77: Not an 8-bit mono PCM file; a Sun/NeXT AU file, not this program's SND "
       "(sox's -t sndt); make it 8-bit mono WAV: sox IN.SND -b 8 -e unsigned -c 1 -r 22050 "
       "OUT.WAV"},
      {"AIFF.AIF", bytesOf("FORM") + hexBytes("00 00 01 00") + bytesOf("AIFFCOMM") +
                       sampleBytes(256),
       "W",
       "error 77: Not an 8-bit mono PCM file; an AIFF file; make it 8-bit mono WAV: "
       "sox IN.AIFF -b 8 -e unsigned -c 1 -r 22050 OUT.WAV"},
      {"BIG.WAV", overwritten(wav, 4, hexBytes("00 00 00 01")), "V",
       "error 78: File too large for VOC; a size of 16777216 bytes, 16777215 at most"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(c.name, c.input);
    const auto run = runPelatone(dir.path(), {c.name, "OUT.DAT", c.letter},
                                 {.input = "Description\n"});
    // Compared whole, so the name must appear as given on the command line and nothing may follow
    // the cause.
    EXPECT_EQ(run.errors, std::string("pelatone: '") + c.name + "': " + c.line + "\n") << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    // The screen's report is the code's own, without the cause.
    const bool tooLarge = c.line.starts_with("error 78");
    EXPECT_NE(run.output.find("    Error type: " + (tooLarge ? kTooLargeForVoc : kNotEightBitMono) +
                              "\r\n\r\n    Solution: "),
              std::string::npos)
        << c.name << run.output;
    // On standard error "; " stands between type and cause, so its absence here shows that no
    // cause reached the screen.
    EXPECT_EQ(run.output.find("; "), std::string::npos) << c.name;
    EXPECT_EQ(dir.names(), std::vector<std::string>{c.name}) << c.name;
    EXPECT_EQ(dir.read(c.name), c.input) << c.name;
  }
}

// A program named by COMSPEC copies on its own: the source is looked at
// before it is started, and a refused one is never handed to it.
TEST(RefusedSources, AnOutsideInterpreterIsNotStartedForARefusedSource) {
  TempDir dir;
  // The script appends the command it was given to STARTED.TXT, which makes that file the proof of
  // a start. It then splits the command into words, with set -f keeping the shell from expanding
  // wildcards: the second word is the source and the third the target, while ">nul" is just a
  // fourth word and redirects nothing.
  dir.write("SHELL.SH",
            "#!/bin/sh\n"
            "echo \"$2\" >> STARTED.TXT\n"
            "set -f\n"
            "set -- $2\n"
            "cp \"$2\" \"$3\"\n");
  // The script must be executable to be started through COMSPEC.
  std::filesystem::permissions(dir / "SHELL.SH", std::filesystem::perms::owner_all);
  const Bytes good = wavFile(11025, 300);
  dir.write("GOOD.WAV", good);
  dir.write("B.WAV", stereoWav());
  const ProgramOptions outside{.environment = {{"COMSPEC", (dir / "SHELL.SH").string()}}};

  const auto refused = runPelatone(dir.path(), {"B.WAV", "B.VOC", "V"}, outside);
  expectRefused(refused, 77, kNotEightBitMono, "2 channels");
  // Neither STARTED.TXT nor B.VOC is in the list: the script did not run and no target was made.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"B.WAV", "GOOD.WAV", "SHELL.SH"}));

  // Sentinel: the same program is started for a source that converts.
  const auto converted = runPelatone(dir.path(), {"GOOD.WAV", "GOOD.VOC", "V"}, outside);
  EXPECT_EQ(converted.status, 0) << converted.output;
  const Bytes started = dir.read("STARTED.TXT");
  // Exactly one line, since the script appends: the refused run before it added none.
  EXPECT_EQ(std::string(started.begin(), started.end()), "copy GOOD.WAV GOOD.VOC >nul\n");
  expectNothingLost(dir, "GOOD.WAV", good, "GOOD.VOC", 'v');
}

// The matches are taken as A, B, C, with the refused one in the middle, so the test sees both what
// was finished before it and what was not yet begun.
TEST(RefusedSources, AWildcardRunEndsAtTheRefusedFileAndKeepsTheOnesBefore) {
  TempDir dir;
  const Bytes a = wavFile(11025, 300), c = wavFile(8000, 300);
  dir.write("A.WAV", a);
  dir.write("B.WAV", stereoWav());
  dir.write("C.WAV", c);
  const auto run = runPelatone(dir.path(), {"*.WAV", "*.VOC", "V"});
  expectRefused(run, 77, kNotEightBitMono, "2 channels");
  // A and B are both announced, B before it is refused; a third line would mean that the run went
  // on to C.
  EXPECT_EQ(count(run.output, "Copying "), 2u) << run.output;
  // A.VOC stays although the run ends with status 1, and there is no B.VOC or C.VOC.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"A.VOC", "A.WAV", "B.WAV", "C.WAV"}));
  expectNothingLost(dir, "A.WAV", a, "A.VOC", 'v');
  EXPECT_EQ(dir.read("B.WAV"), stereoWav());
  EXPECT_EQ(dir.read("C.WAV"), c);
}

}  // namespace
}  // namespace pelatone::testing
