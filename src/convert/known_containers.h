// The tags of the common sound containers that are none of the three
// formats: a file that begins with one is refused by name instead of being
// taken for headerless data. Only these exact tags count; any other file
// without one of the three tags is headerless data.
#pragma once

#include <optional>

#include "convert/refusal.h"
#include "convert/source_head.h"

namespace pelatone {

/// The refusal naming the container whose tag the file begins with, with
/// the sox line that makes a file the program converts; none for any other
/// file.
std::optional<Refusal> refusalOfContainer(const SourceHead& head);

}  // namespace pelatone
