// The look at a source that the built-in COPY gives before it copies: the
// source's first bytes, read once, are recognised and checked there, so
// that a source the program refuses is never copied, and the same bytes
// then serve the reading of its header.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/source_look.h"
#include "convert/source_header.h"
#include "convert/source_head.h"

namespace pelatone {

class SourceVetting final : public console::SourceLook {
 public:
  /// Starts the look at the next file: for the target the job's letter
  /// chooses, with the reader's access (the head aside), which it keeps a
  /// pointer to: the access must outlive the look.
  void begin(const FormatAccess& access);

  /// Recognises and checks the source; refuses it when its reading refuses
  /// it, or when a target of its letter cannot carry its header's fields
  /// (the size of a VOC target).
  bool accepts(console::LookedSource& source) override;
  /// For a copy that does not show its source (a program named by COMSPEC
  /// copies): has the console open the source and show it here the same
  /// way. True when it is refused, so that nothing is to be copied; a
  /// source accepted, or one that cannot be opened or read there, is left
  /// to the copy, whose bytes are then read and checked as the copy has
  /// them.
  bool refusesBeforeCopy(console::Console& console, const std::string& sourcePath);

  /// True once COPY has shown the source, for this file.
  bool looked() const { return looked_; }
  /// True when the source was not accepted: no copy was made.
  bool declined() const { return looked_ && (reading_.refusal || targetRefusal_); }
  /// The first bytes and what they were found to be, once looked.
  ReadSource readSource() const { return {head_, reading_}; }
  const SourceHead& head() const { return head_; }
  /// The refusal of the target found from the source's header, if any.
  const std::optional<Refusal>& targetRefusal() const { return targetRefusal_; }

 private:
  const FormatAccess* access_ = nullptr;
  bool looked_ = false;
  SourceHead head_;
  SourceReading reading_;
  std::optional<Refusal> targetRefusal_;
};

}  // namespace pelatone
