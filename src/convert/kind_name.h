// The name shown for a source kind.
#pragma once

#include <string>

#include "convert/header_fields.h"

namespace pelatone {

/// "MicroSoft WAV", "Creative Labs VOC", "DSound SND Format" or
/// "Raw Sound Data"; the empty text for a kind that is none of the four.
std::string kindName(const SourceKind& kind);

}  // namespace pelatone
