#include "dos/command/command_interpreter.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>

#include "dos/command/dir_listing.h"
#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

constexpr std::uint8_t kMessageAttribute = 0x07;

CommandOutcome known(DosError error = DosError::none, DosStep step = DosStep::copying) {
  return {CommandOutcome::Start::started, true, {error, step}};
}

/// A copy made and kept open for the caller.
CommandOutcome keptCopy(int handle, Replacement&& replacement, std::uint64_t length) {
  CommandOutcome outcome = known();
  outcome.targetHandle = handle;
  outcome.replacement = std::move(replacement);
  outcome.copiedLength = length;
  return outcome;
}

CommandOutcome sourceFailure(DosError error, DosStep step = DosStep::copying) {
  CommandOutcome outcome = known(error, step);
  outcome.sourceFailed = true;
  return outcome;
}

/// COMMAND.COM is built in: it serves when COMSPEC is unset or its last
/// path component is COMMAND.COM.
bool servesItself(std::string_view comspec) {
  return comspec.empty() || equalsIgnoringCase(lastComponentOf(comspec), "COMMAND.COM");
}

/// Splits a command into its words at blanks only, into `words`; gives
/// whether its last word was the redirection ">nul", which is then dropped.
bool splitCommand(std::string_view command, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t start = 0;
  while (start < command.size()) {
    if (command[start] == ' ') {
      ++start;
      continue;
    }
    std::size_t end = command.find(' ', start);
    if (end == std::string_view::npos) end = command.size();
    words.push_back(command.substr(start, end - start));
    start = end;
  }
  if (words.size() > 1 && equalsIgnoringCase(words.back(), ">nul")) {
    words.pop_back();
    return true;
  }
  return false;
}

/// DOS's messages for a condition COPY met, beyond "File creation error".
struct CopyMessageRow {
  DosError condition;
  std::string_view message;
};

constexpr CopyMessageRow kCopyMessages[] = {
    {DosError::pathNotFound, "Path not found"},
    {DosError::accessDenied, "Access denied"},
    {DosError::sharingViolation, "Access denied"},
    {DosError::lockViolation, "Access denied"},
    {DosError::writeProtected, "Access denied"},
    {DosError::diskFull, "Insufficient disk space"},
    {DosError::directoryFull, "Insufficient disk space"},
};

const CopyMessageRow* messageRowFor(DosError condition) {
  for (const CopyMessageRow& row : kCopyMessages)
    if (row.condition == condition) return &row;
  return nullptr;
}

// DOS's message for a target that could not be created or written.
std::string_view creationMessage(DosError condition) {
  const CopyMessageRow* row = messageRowFor(condition);
  return row ? row->message : "File creation error";
}

// A source that cannot be opened is reported as missing, unless its disk
// failed or DOS has a message of its own for the cause.
bool sourceSeemsMissing(DosError condition) {
  return !isCritical(condition) && messageRowFor(condition) == nullptr;
}

}  // namespace

/// The command's messages on the screen, unless the command was redirected
/// to NUL. What stands on the screen goes to the host when the command ends
/// and its messages with it.
class CommandInterpreter::Messages {
 public:
  Messages(Video& video, bool discarded) : video_(video), discarded_(discarded) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  ~Messages() { video_.flush(); }

  void line(std::string_view text) {
    if (discarded_) return;
    for (char c : text) video_.putCharacter(static_cast<std::uint8_t>(c), kMessageAttribute);
    video_.lineEnd();
  }
  void line(std::string_view text, std::string_view name) {
    if (discarded_) return;
    line(std::string(text) + std::string(name));
  }
  void filesCopied(int count) {
    if (discarded_) return;
    line("        " + std::to_string(count) + " file(s) copied");
  }
  /// A COPY that copied nothing: why, then the count.
  void noneCopied(std::string_view text, std::string_view name = {}) {
    line(text, name);
    filesCopied(0);
  }

 private:
  Video& video_;
  bool discarded_;
};

CommandInterpreter::CommandInterpreter(DosFiles& files, Video& video, std::string comspec)
    : files_(files),
      video_(video),
      comspec_(std::move(comspec)),
      servesItself_(servesItself(comspec_)) {}

std::optional<std::size_t> CopySource::readAt(std::uint64_t offset,
                                              std::span<std::uint8_t> bytes) {
  if (offset > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  if (files_.seek(handle_, static_cast<std::uint32_t>(offset)) != DosError::none)
    return std::nullopt;
  const DosResult<std::size_t> read = files_.read(handle_, bytes);
  if (!read.ok()) {
    failure_ = read.error.condition;
    return std::nullopt;
  }
  return read.value;
}

CommandOutcome CommandInterpreter::run(std::string_view command, CopyTarget copied,
                                       SourceCheck* check) {
  if (!servesItself_) {
    if (copied == CopyTarget::keptOpen) return copyByProgram(command);
    int status = 0;
    return startProgram(command, status);
  }

  const bool discardMessages = splitCommand(command, words_);
  if (words_.empty()) return known();
  Messages messages(video_, discardMessages);
  const unsigned failuresBefore = files_.failures();
  CommandOutcome outcome = runVerb(words_.front(), Words(words_).subspan(1), messages, copied,
                                   check);
  // A command that failed on a host call keeps the host's reason with it.
  if (outcome.failure.error != DosError::none && files_.failures() != failuresBefore)
    outcome.failure.hostErrno = files_.hostErrnoBehind(outcome.failure.error);
  return outcome;
}

CommandOutcome CommandInterpreter::runVerb(std::string_view verb, Words arguments,
                                           Messages& messages, CopyTarget copied,
                                           SourceCheck* check) {
  if (equalsIgnoringCase(verb, "COPY")) return copyFiles(arguments, messages, copied, check);
  if (equalsIgnoringCase(verb, "DIR")) return listDirectory(arguments, messages);
  messages.line("Bad command or file name");
  return known(DosError::badCommand, DosStep::startingProgram);
}

/// The two names of a COPY, as typed and as resolved.
struct CommandInterpreter::CopyNames {
  std::string_view sourceText;
  std::string_view targetText;
  ResolvedName source;
  ResolvedName target;
};

CommandOutcome CommandInterpreter::copyFiles(Words arguments, Messages& messages,
                                             CopyTarget copied, SourceCheck* check) {
  std::optional<CopyNames> names;
  if (std::optional<CommandOutcome> refused = refuseCopy(arguments, messages, names))
    return *refused;
  return copyContents(*names, messages, copied, check);
}

std::optional<CommandOutcome> CommandInterpreter::refuseCopy(Words arguments,
                                                             Messages& messages,
                                                             std::optional<CopyNames>& names) {
  if (std::optional<CommandOutcome> refused = refuseArguments(arguments, messages))
    return refused;
  // Both names are checked before anything is opened or created; the
  // target names the file the copy creates.
  names.emplace(CopyNames{arguments[0], arguments[1], files_.resolve(arguments[0]),
                          files_.resolve(arguments[1], NameUse::newFile)});
  if (std::optional<CommandOutcome> refused = refuseNames(*names, messages)) return refused;
  return refuseTarget(*names, messages);
}

std::optional<CommandOutcome> CommandInterpreter::refuseArguments(Words arguments,
                                                                  Messages& messages) {
  if (arguments.empty()) {
    messages.line("Required parameter missing");
    return known(DosError::badCommandLine);
  }
  // The program always names a target; without one (an empty output name)
  // nothing is copied, and the missing name is reported as the empty name
  // it is, instead of leaving a stray copy in the current directory.
  if (arguments.size() == 1) {
    messages.line("Required parameter missing");
    return known(DosError::noName, DosStep::naming);
  }
  // A name with a blank in it arrives as more than two words: no DOS name
  // holds a blank.
  if (arguments.size() > 2) {
    messages.line("Too many parameters - ", arguments[2]);
    return known(DosError::badCommandLine);
  }
  return std::nullopt;
}

// A name refused, the source's first, and a source that is no file.
std::optional<CommandOutcome> CommandInterpreter::refuseNames(const CopyNames& names,
                                                              Messages& messages) {
  const bool sourceRefused = names.source.problem != NameProblem::none;
  if (sourceRefused || names.target.problem != NameProblem::none) {
    const NameProblem problem = sourceRefused ? names.source.problem : names.target.problem;
    if (problem == NameProblem::unknownDrive)
      messages.line("Invalid drive specification");
    else
      messages.noneCopied("Invalid filename - ", sourceRefused ? names.sourceText : names.targetText);
    if (sourceRefused) return sourceFailure(nameError(problem), DosStep::naming);
    return known(nameError(problem), DosStep::naming);
  }
  if (!names.source.fileExists) {
    messages.noneCopied("File not found - ", names.sourceText);
    return sourceFailure(DosError::fileNotFound);
  }
  return std::nullopt;
}

std::optional<CommandOutcome> CommandInterpreter::refuseTarget(const CopyNames& names,
                                                               Messages& messages) {
  const ResolvedName& source = names.source;
  const ResolvedName& target = names.target;
  // The conversion works on the target name itself, so a target that is a
  // directory (or ends in a separator, as only a directory name can) is
  // refused before anything is written: it never receives the file under
  // another name.
  const char last = names.targetText.back();
  const bool endsInSeparator = last == '\\' || last == '/';
  if (!target.directoryExists || (endsInSeparator && !target.isDirectory)) {
    messages.noneCopied(creationMessage(DosError::pathNotFound));
    return known(DosError::pathNotFound);
  }
  // A directory's name is taken: no file is created under it.
  if (target.isDirectory) {
    messages.noneCopied(creationMessage(DosError::fileExists));
    return known(DosError::fileExists);
  }
  // The same file: left as it is. Under the source's own DOS path that is
  // the file converted in place; under another name (a hard link, a
  // symbolic link, a path through a directory link) it is refused, as the
  // user named two files and only one exists. A symbolic link named as both
  // is refused too: converting it in place would write through the link.
  if (!files_.sameFile(source, target)) return std::nullopt;
  messages.noneCopied("File cannot be copied onto itself");
  if (target.dosPath.text() != source.dosPath.text() || files_.isSymbolicLink(target))
    return known(DosError::fileExists);
  CommandOutcome outcome = known();
  outcome.ontoItself = true;
  return outcome;
}

std::optional<CommandOutcome> CommandInterpreter::checkSource(int source, Messages& messages,
                                                              SourceCheck& check) {
  // The first bytes in one read, before anything is made: a source the
  // check refuses costs no copy.
  const DosResult<std::size_t> read = files_.read(source, sourceHead_);
  DosError failed = read.error.condition;
  bool accepted = true;
  if (failed == DosError::none) {
    CopySource shown(files_, source, std::span(sourceHead_).first(read.value));
    accepted = check.accepts(shown);
    failed = shown.failure();
  }
  if (failed == DosError::none && accepted) return std::nullopt;
  files_.close(source);
  if (failed != DosError::none) {
    messages.noneCopied(creationMessage(failed));
    return sourceFailure(failed);
  }
  messages.filesCopied(0);
  CommandOutcome outcome = known();
  outcome.declined = true;
  return outcome;
}

CommandOutcome CommandInterpreter::copyContents(const CopyNames& names, Messages& messages,
                                                CopyTarget copied, SourceCheck* check) {
  const DosResult<int> input = files_.open(names.source, Access::readOnly);
  if (!input.ok()) {
    const DosError cause = input.error.condition;
    messages.noneCopied(sourceSeemsMissing(cause) ? "File not found - " : "Access denied - ",
                        names.sourceText);
    return sourceFailure(cause);
  }
  if (check != nullptr) {
    if (std::optional<CommandOutcome> stopped = checkSource(input.value, messages, *check))
      return *stopped;
  }
  // The copy is made as a replacement, without a name or under a hidden
  // one, and takes the target's name only when it is whole, so that the
  // name never holds a half-made file.
  Replacement replacement;
  const DosResult<int> output = files_.createReplacement(names.target, replacement);
  if (!output.ok()) {
    const DosError cause = output.error.condition;
    files_.close(input.value);
    messages.noneCopied(creationMessage(cause));
    return known(cause);
  }
  // The source was opened just now: it is copied from its start.
  const std::uint64_t length = files_.lengthAtOpen(input.value);
  DosError error = files_.copy(input.value, output.value).condition;
  files_.close(input.value);
  const bool keptOpen = error == DosError::none && copied == CopyTarget::keptOpen;
  if (!keptOpen) {
    const DosError closing = files_.close(output.value).condition;
    if (error == DosError::none) error = closing;
    if (error == DosError::none) error = files_.replace(replacement).condition;
  }
  if (error != DosError::none) {
    // A half-written copy is no copy: it is removed, and the target keeps
    // what it held.
    files_.discard(replacement);
    messages.noneCopied(creationMessage(error));
    return known(error);
  }
  messages.filesCopied(1);
  if (!keptOpen) return known();
  return keptCopy(output.value, std::move(replacement), length);
}

CommandOutcome CommandInterpreter::listDirectory(Words arguments, Messages& messages) {
  if (arguments.size() > 1) {
    messages.line("Too many parameters - ", arguments[1]);
    return known(DosError::badCommandLine, DosStep::searching);
  }
  const std::optional<std::vector<std::string>> listing =
      directoryListing(files_, arguments.empty() ? std::string_view() : arguments[0]);
  if (!listing) {
    messages.line("File not found");
    return known(DosError::fileNotFound, DosStep::searching);
  }
  for (const std::string& line : *listing) messages.line(line);
  return known(DosError::none, DosStep::searching);
}

// Another host program named by COMSPEC: started directly, never through a
// shell, with "/C" and the command text as its two arguments, its output
// going where the screen goes. Its result cannot be known.
CommandOutcome CommandInterpreter::startProgram(std::string_view command, int& status) {
  video_.flush();  // what stands on the screen comes before the program's output

  std::string program = comspec_;
  std::string option = "/C";
  std::string text(command);
  char* arguments[] = {program.data(), option.data(), text.data(), nullptr};

  const int started =
      files_.host().runProgram(program.c_str(), arguments, video_.outputFd(), status);
  if (started != 0) {
    if (started == ENOMEM)
      return {CommandOutcome::Start::noMemory, false,
              {DosError::insufficientMemory, DosStep::startingProgram}};
    return {CommandOutcome::Start::failed, false, {DosError::other, DosStep::startingProgram}};
  }

  // The screen model cannot see what the program wrote. A command's output
  // ends with a line end and usually fills the screen from the bottom, so
  // later output goes on at column 1 of the bottom row; nothing is written
  // here, so a program that wrote nothing leaves no empty line behind.
  video_.setCursor(Video::rows, 1);
  return {CommandOutcome::Start::started, false, {}};
}

namespace {

// How the program ended, for the cause of a copy it did not make.
std::string programEnd(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

// The program is given the real names, since it cannot be told to make a
// replacement. An existing target is therefore moved aside first, so that
// the program cannot overwrite it, and what stands under the name after
// the program is a copy only when it is a new file: not nothing, not the
// old file itself, not the source itself or a link, and not empty where
// the source is not.
CommandOutcome CommandInterpreter::copyByProgram(std::string_view command) {
  const bool discardMessages = splitCommand(command, words_);
  if (words_.empty()) return known(DosError::badCommandLine);
  // The names are checked as the built-in COPY checks them, before the
  // program is started: a name refused, a source missing, a target that is
  // a folder are refused alike, and a file named as its own target is
  // converted in place without a copy.
  {
    Messages messages(video_, discardMessages);
    std::optional<CopyNames> names;
    if (std::optional<CommandOutcome> refused =
            refuseCopy(Words(words_).subspan(1), messages, names))
      return *refused;
  }
  const std::string targetText(words_[2]);
  const ResolvedName source = files_.resolve(words_[1]);
  const ResolvedName target = files_.resolve(targetText, NameUse::newFile);
  SetAside aside;
  if (target.fileExists) {
    // As for the built-in COPY: a symbolic link under the name keeps it.
    if (files_.isSymbolicLink(target)) return known(DosError::fileExists);
    if (const DosStatus failed = files_.setAside(target, aside); !failed.ok()) {
      CommandOutcome refused = known(failed.condition);
      refused.failure.hostErrno = failed.hostErrno;
      return refused;
    }
  }
  const std::optional<EntryInfo> sourceEntry = files_.entryAt(source);
  int status = 0;
  CommandOutcome outcome = startProgram(command, status);
  if (outcome.start != CommandOutcome::Start::started) {
    files_.putBack(aside);
    return outcome;
  }

  const ResolvedName made = files_.resolve(targetText);
  const bool oldFile = !aside.empty() && made.fileExists && made.device == target.device &&
                       made.inode == target.inode;
  std::string left;
  if (!made.fileExists)
    left = "nothing";
  else if (oldFile)
    left = "the old file";
  else if (files_.isSymbolicLink(made))
    left = "a symbolic link";
  else if (files_.sameFile(source, made))
    left = "the source itself";
  else if (const std::optional<EntryInfo> entry = files_.entryAt(made);
           entry && entry->size == 0 && sourceEntry && sourceEntry->size > 0)
    left = "an empty file";
  if (left.empty()) {
    outcome.setAside = std::move(aside);
    return outcome;
  }
  return programCopyRefused(made, aside, oldFile,
                            "the program COMSPEC names made no copy: " + left +
                                " under the name (" + programEnd(status) + ")");
}

// What the program left is taken away again: the old file goes back over
// it, or, for a name that was free, what it made there is removed.
CommandOutcome CommandInterpreter::programCopyRefused(const ResolvedName& made,
                                                      SetAside& aside, bool oldFile,
                                                      std::string cause) {
  if (!aside.empty()) {
    const std::string waiting = aside.hiddenPath;
    DosError failed = DosError::none;
    // What the program made under another spelling of the name goes first.
    if (!oldFile && made.nameTaken && !made.isDirectory && made.hostPath != aside.targetPath)
      files_.remove(made);
    if (!oldFile)
      failed = files_.putBack(aside);
    else if (files_.hostEntryExists(waiting))
      // The program linked the old file back: its hidden name goes, since
      // a rename between two names of one file does nothing.
      failed = files_.discard(aside);
    if (failed != DosError::none) cause += "; the old file waits as '" + waiting + "'";
  } else if (made.nameTaken && !made.isDirectory) {
    files_.remove(made);
  }
  CommandOutcome outcome = known(DosError::notCopied);
  outcome.cause = std::move(cause);
  return outcome;
}

}  // namespace pelatone::dos
