// The sound formats the program knows, one table of them: each format's
// tag, its name on the screen, its target letter, its reader and its
// writer. Recognising a file, naming its kind and choosing the writer for a
// target letter all look the format up here. Each format lives in a file of
// its own (wav_format.cc, voc_format.cc, snd_format.cc, headerless_format.cc).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/header_fields.h"
#include "convert/refusal.h"
#include "convert/source_head.h"
#include "recordfile/record_file.h"

namespace pelatone {

/// What a format's reader and writer work with besides the header fields:
/// the working file, open on the target, and for what a format asks, the
/// console, the job and the target's name; for a reader, the source's
/// first bytes.
struct FormatAccess {
  RecordFile& workingFile;
  console::Console& console;
  ConversionJob& job;
  const std::string& targetPath;
  const SourceHead* head = nullptr;
};

struct SoundFormat {
  /// The tag, a file's first four bytes; null for headerless data, which
  /// has none.
  const char* tag;
  /// The name the screen shows for the format.
  const char* name;
  /// The target letter in upper case; its lower case chooses the format too.
  /// 0 for a format that is never a target.
  char letter;
  /// The extension its files are named with (".WAV"); empty for a format
  /// that is never a target.
  const char* extension;
  /// The refusal of a source of the format that the program cannot
  /// convert, with the check that failed; none when it can. Looks at the
  /// source's first bytes only, and for a VOC at the heads of its blocks.
  std::optional<Refusal> (*refusalOf)(const SourceHead& head);
  /// Fills the five bytes of the header fields from the source's first
  /// bytes (access.head), or for headerless data from the job and the user.
  /// The source is one refusalOf took.
  void (*readHeader)(const FormatAccess& access, HeaderFields& header);
  /// The refusal of a target of the format that cannot carry the fields;
  /// null for a format that carries any.
  std::optional<Refusal> (*targetRefusalOf)(const HeaderFields& header);
  /// Writes the format's header over the first records of the working file,
  /// in increasing record order, and leaves the file open; null for a format
  /// that is never a target.
  void (*writeHeader)(const FormatAccess& access, const HeaderFields& header);
};

extern const SoundFormat wavFormat;
extern const SoundFormat vocFormat;
extern const SoundFormat sndFormat;
extern const SoundFormat headerlessFormat;

/// The format whose tag the text is (the first four bytes of a file);
/// headerless for any other text.
const SoundFormat& formatOfTag(std::string_view firstBytes);

/// The format the target letter chooses, in either case; null for any other
/// text, the empty one and longer ones included.
const SoundFormat* formatOfLetter(std::string_view letter);

}  // namespace pelatone
