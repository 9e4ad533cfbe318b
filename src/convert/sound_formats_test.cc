/*
 * Checks the two lookups of the format table, by tag and by target letter, and the fixed entries
 * behind them. Lookups are compared by address, so each must return the one shared format object
 * and not an equal copy. The near misses in the case tables differ from a valid text by case, by
 * one character or by length.
 */
#include "convert/sound_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace pelatone {
namespace {

TEST(SoundFormats, EachTagIsDetectedAsItsFormatAndAnyOtherTextAsHeaderless) {
  struct Case {
    const char* firstBytes;
    const SoundFormat* format;
  } const cases[] = {
      {"RIFF", &wavFormat},          {"Crea", &vocFormat},          {"SOUN", &sndFormat},
      {"raw", &headerlessFormat},    {"RIFX", &headerlessFormat},   {"riff", &headerlessFormat},
      {"crea", &headerlessFormat},   {"SOUn", &headerlessFormat},   {"RIF", &headerlessFormat},
      {"RIFFW", &headerlessFormat},  {"", &headerlessFormat},
  };
  for (const auto& c : cases) {
    // A C string ends at its first zero byte when it becomes a view, so the text with a zero byte
    // needs its own check with an explicit length.
    EXPECT_EQ(&formatOfTag(c.firstBytes), c.format) << '"' << c.firstBytes << '"';
  }
  // Four bytes ending in a zero byte, as a file of three bytes gives.
  EXPECT_EQ(&formatOfTag(std::string("RIF\0", 4)), &headerlessFormat);
}

TEST(SoundFormats, EachFormatHasItsTagAndTheNameOnTheScreen) {
  struct Case {
    const SoundFormat* format;
    const char* tag;  // null: headerless data has none
    const char* name;
  } const cases[] = {
      {&wavFormat, "RIFF", "MicroSoft WAV"},
      {&vocFormat, "Crea", "Creative Labs VOC"},
      {&sndFormat, "SOUN", "DSound SND Format"},
      {&headerlessFormat, nullptr, "Raw Sound Data"},
  };
  for (const auto& c : cases) {
    // Building a std::string from a null pointer is undefined, so the missing tag is compared as a
    // pointer.
    if (c.tag == nullptr) {
      EXPECT_EQ(c.format->tag, nullptr) << c.name;
    } else {
      EXPECT_EQ(std::string(c.format->tag), c.tag);
    }
    EXPECT_EQ(std::string(c.format->name), c.name);
    EXPECT_NE(c.format->readHeader, nullptr) << c.name;
  }
}

TEST(SoundFormats, EachLetterInEitherCaseChoosesItsWriterAndNoOtherTextChoosesAny) {
  struct Case {
    const char* letter;
    const SoundFormat* format;
  } const cases[] = {
      {"W", &wavFormat}, {"w", &wavFormat}, {"V", &vocFormat}, {"v", &vocFormat},
      {"S", &sndFormat}, {"s", &sndFormat},
      {"R", nullptr},    {"r", nullptr},    {"x", nullptr},    {"", nullptr},
      {"WAV", nullptr},  {"ss", nullptr},   {"w ", nullptr},   {" w", nullptr},
  };
  for (const auto& c : cases) {
    const SoundFormat* chosen = formatOfLetter(c.letter);
    EXPECT_EQ(chosen, c.format) << '"' << c.letter << '"';
    if (chosen != nullptr) {
      EXPECT_NE(chosen->writeHeader, nullptr) << c.letter;
    }
  }
  // Headerless data is never a target: no letter, not even the zero byte.
  EXPECT_EQ(headerlessFormat.letter, 0);
  EXPECT_EQ(headerlessFormat.writeHeader, nullptr);
  // Headerless data has letter 0, so this one-byte text would match it if the lookup compared
  // letters alone.
  EXPECT_EQ(formatOfLetter(std::string(1, '\0')), nullptr);
}

}  // namespace
}  // namespace pelatone
