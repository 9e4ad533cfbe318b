// The command interpreter. COMMAND.COM is built in and never a host shell:
// it knows COPY, DIR and the one redirection ">nul", and takes a command
// apart at blanks only, so no character of a file name is ever syntax. When
// COMSPEC names another host program, that program is started directly
// (no shell) with the arguments "/C" and the command text. A COPY that it is
// given is checked: an existing target is set aside while it runs, and a
// name that holds no new file afterwards is a failed copy.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/devices/video.h"
#include "dos/files/dos_files.h"

namespace pelatone::dos {

struct CommandOutcome {
  enum class Start { started, noMemory, failed };
  Start start = Start::started;
  /// True when the outcome below is known: the built-in interpreter ran
  /// the command, or a program's COPY was found to have made no copy.
  bool outcomeKnown = false;
  /// Why the program did not start, or for a known outcome why the command
  /// did not do its work; no error when it did.
  DosFailure failure;
  /// For a known outcome of COPY: the target is the source's own file, so
  /// nothing was copied.
  bool ontoItself = false;
  /// For a known failure of COPY: it failed on the source (a name refused,
  /// missing or not opened), not on the target.
  bool sourceFailed = false;
  /// For a COPY that kept its target: the copy's handle (read-write) and
  /// the replacement it is until it takes the name.
  int targetHandle = -1;
  Replacement replacement;
  /// For a COPY that kept its target: the bytes copied, the source's
  /// length at its open.
  std::uint64_t copiedLength = 0;
  /// For a COPY given a source check: the check did not accept the source,
  /// so nothing was copied and nothing made.
  bool declined = false;
  /// For a copy that a host program made over an existing file: the old
  /// file, set aside under a hidden name until the conversion has finished
  /// (it is then removed) or is abandoned (it is then put back).
  SetAside setAside;
  /// For a copy a host program did not make: what it left under the name.
  std::string cause;
};

/// A COPY's source, open, as COPY shows it to a source check before it
/// copies anything: its first bytes, from one read, its length, and reads
/// further on.
class CopySource {
 public:
  /// The most first bytes shown: those of the longest sound header.
  static constexpr std::size_t headBytes = 128;

  CopySource(DosFiles& files, int handle, std::span<const std::uint8_t> head)
      : files_(files), handle_(handle), head_(head) {}

  std::span<const std::uint8_t> head() const { return head_; }
  /// The source's length when it was opened.
  std::uint64_t length() const { return files_.lengthAtOpen(handle_); }
  /// Up to bytes.size() bytes from the offset, in one read; how many came,
  /// or nothing when the read failed (the copy then fails on it) or the
  /// offset lies beyond what a DOS position reaches.
  std::optional<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
  /// The condition of a read that failed; none when none did.
  DosError failure() const { return failure_; }

 private:
  DosFiles& files_;
  int handle_;
  std::span<const std::uint8_t> head_;
  DosError failure_ = DosError::none;
};

/// What looks at a COPY's source before it is copied; a source it does not
/// accept is not copied, and no target is made for it.
class SourceCheck {
 public:
  virtual bool accepts(CopySource& source) = 0;

 protected:
  ~SourceCheck() = default;
};

/// What COPY does with a copy it made: gives it the target name at once,
/// or keeps it open as a replacement for the caller, who
/// finishes it and moves it over the name (DosFiles::replace) or removes
/// it (DosFiles::discard).
enum class CopyTarget { replaced, keptOpen };

class CommandInterpreter {
 public:
  /// comspec: the value of COMSPEC, or empty when it is unset.
  CommandInterpreter(DosFiles& files, Video& video, std::string comspec);

  /// The files the commands work on.
  DosFiles& files() { return files_; }

  /// Runs one command text (without "/C") and waits until it ends. The
  /// built-in COPY shows its source to the check, when one is given,
  /// before it copies.
  CommandOutcome run(std::string_view command, CopyTarget copied = CopyTarget::replaced,
                     SourceCheck* check = nullptr);
  /// True when COPY is the built-in one, which shows its source to a check.
  bool showsCopySource() const { return servesItself_; }

 private:
  class Messages;
  using Words = std::span<const std::string_view>;

  /// The built-in command the verb names, run with its arguments.
  CommandOutcome runVerb(std::string_view verb, Words arguments, Messages& messages,
                         CopyTarget copied, SourceCheck* check);
  CommandOutcome copyFiles(Words arguments, Messages& messages, CopyTarget copied,
                           SourceCheck* check);
  // The steps of COPY: each refusal gives its outcome, nothing when the
  // names pass; then the copy itself.
  struct CopyNames;
  /// All of them, in their order; `names` gets the names once the
  /// arguments pass.
  std::optional<CommandOutcome> refuseCopy(Words arguments, Messages& messages,
                                           std::optional<CopyNames>& names);
  std::optional<CommandOutcome> refuseArguments(Words arguments, Messages& messages);
  std::optional<CommandOutcome> refuseNames(const CopyNames& names, Messages& messages);
  std::optional<CommandOutcome> refuseTarget(const CopyNames& names, Messages& messages);
  CommandOutcome copyContents(const CopyNames& names, Messages& messages, CopyTarget copied,
                              SourceCheck* check);
  /// Shows the open source to the check; gives the outcome when the copy
  /// goes no further (declined, or the source could not be read).
  std::optional<CommandOutcome> checkSource(int source, Messages& messages, SourceCheck& check);
  CommandOutcome listDirectory(Words arguments, Messages& messages);
  /// Starts the program COMSPEC names; `status` gets its wait status.
  CommandOutcome startProgram(std::string_view command, int& status);
  // A COPY given to that program: the old file set aside before it, and
  // what it left under the name looked at after it.
  CommandOutcome copyByProgram(std::string_view command);
  CommandOutcome programCopyRefused(const ResolvedName& made, SetAside& aside,
                                    bool oldFile, std::string cause);

  DosFiles& files_;
  Video& video_;
  std::string comspec_;
  bool servesItself_;  // COMSPEC names the built-in COMMAND.COM
  // The words of the command being run, kept between commands so that
  // splitting one allocates nothing.
  std::vector<std::string_view> words_;
  // The first bytes of the source being copied, for its check.
  std::array<std::uint8_t, CopySource::headBytes> sourceHead_{};
};

}  // namespace pelatone::dos
