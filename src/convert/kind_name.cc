/*
 * Turns a source kind into its display text by equality tests; an unmatched kind gives empty text,
 * not a failure.
 */
#include "convert/kind_name.h"

namespace pelatone {

std::string kindName(const SourceKind& kind) {
  if (kind == source_kind::wav) return "MicroSoft WAV";
  if (kind == source_kind::voc) return "Creative Labs VOC";
  if (kind == source_kind::snd) return "DSound SND Format";
  if (kind == source_kind::raw) return "Raw Sound Data";
  return "";
}

}  // namespace pelatone
