// Recognising a source by its first bytes and reading the size and rate
// bytes out of its header.
#pragma once

#include <optional>

#include "convert/header_fields.h"
#include "convert/refusal.h"
#include "convert/sound_formats.h"
#include "convert/source_head.h"

namespace pelatone {

/// What a source's first bytes were found to be: the format whose tag they
/// begin with (headerless data for any other), and the refusal when that
/// format's checks, or the known containers', refuse the file.
struct SourceReading {
  const SoundFormat* format = nullptr;
  std::optional<Refusal> refusal;
};

/// Recognises the source and makes its format's checks; reads only the
/// first bytes, and for a VOC the heads of its blocks.
SourceReading readingOf(const SourceHead& head);

/// A source already read before the copy: its first bytes and what they
/// were found to be.
struct ReadSource {
  const SourceHead& head;
  const SourceReading& reading;
};

/// Sets sourceFormat, raises the source's refusal, and fills the five
/// bytes with the format's reader: from the header, or for headerless data
/// from the job and the user. A source read before the copy is taken as it
/// was read; otherwise the target is opened as the working file (left
/// open) and read.
void readSourceHeader(const FormatAccess& access, HeaderFields& header,
                      const std::optional<ReadSource>& before = std::nullopt);

}  // namespace pelatone
