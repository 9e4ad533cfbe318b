#include "errors/dos_failure_codes.h"

#include <cctype>
#include <cstring>

#include "errors/advice_table.h"
#include "errors/failure.h"

namespace pelatone {

using dos::DosError;
using dos::DosStep;

namespace {

constexpr std::nullopt_t kEveryStep = std::nullopt;

constexpr FailureRow kFailureRows[] = {
    {DosError::none, kEveryStep, 0},
    // A name refused before anything is opened.
    {DosError::noName, kEveryStep, kBadFileNameOrNumber},
    {DosError::badName, kEveryStep, kBadFileName},
    {DosError::deviceName, kEveryStep, kDeviceUnavailable},
    {DosError::badCommandLine, kEveryStep, kBadFileName},
    // A critical disk error has its own code whatever the step.
    {DosError::writeProtected, kEveryStep, kPermissionDenied},
    {DosError::driveNotReady, kEveryStep, kDiskNotReady},
    {DosError::badMedia, kEveryStep, kDiskMediaError},
    {DosError::writeFault, kEveryStep, kDeviceFault},
    {DosError::unknownUnit, kEveryStep, kDeviceUnavailable},
    {DosError::deviceError, kEveryStep, kDeviceIoError},
    // No room, and no descriptor left, whatever the step.
    {DosError::diskFull, kEveryStep, kDiskFull},
    {DosError::tooManyOpenFiles, kEveryStep, kTooManyOpenFiles},
    // A file shared or locked by another is refused access; any other
    // refusal to open, create or transfer is a path or file access error.
    {DosError::pathNotFound, DosStep::opening, kPathNotFound},
    {DosError::sharingViolation, DosStep::opening, kPermissionDenied},
    {DosError::lockViolation, DosStep::opening, kPermissionDenied},
    {DosError::directoryFull, DosStep::creating, kTooManyFiles},
    {DosError::sharingViolation, DosStep::transferring, kPermissionDenied},
    {DosError::lockViolation, DosStep::transferring, kPermissionDenied},
    // COPY tells a missing directory, a refused access and a full disk apart.
    {DosError::pathNotFound, DosStep::copying, kPathNotFound},
    {DosError::accessDenied, DosStep::copying, kPermissionDenied},
    {DosError::sharingViolation, DosStep::copying, kPermissionDenied},
    {DosError::lockViolation, DosStep::copying, kPermissionDenied},
    {DosError::directoryFull, DosStep::copying, kDiskFull},
    // A program that cannot be started.
    {DosError::insufficientMemory, DosStep::startingProgram, kOutOfMemory},
    {DosError::other, DosStep::startingProgram, kIllegalFunctionCall},
    // In every other step these are a path or file access error.
    {DosError::fileNotFound, kEveryStep, kPathFileAccessError},
    {DosError::pathNotFound, kEveryStep, kPathFileAccessError},
    {DosError::accessDenied, kEveryStep, kPathFileAccessError},
    {DosError::insufficientMemory, kEveryStep, kPathFileAccessError},
    {DosError::sharingViolation, kEveryStep, kPathFileAccessError},
    {DosError::lockViolation, kEveryStep, kPathFileAccessError},
    {DosError::directoryFull, kEveryStep, kPathFileAccessError},
    {DosError::fileExists, kEveryStep, kPathFileAccessError},
    {DosError::stopRequested, kEveryStep, kPathFileAccessError},
    {DosError::notCopied, kEveryStep, kPathFileAccessError},
    {DosError::badCommand, kEveryStep, kPathFileAccessError},
    {DosError::other, kEveryStep, kPathFileAccessError},
};

}  // namespace

std::span<const FailureRow> failureRows() { return kFailureRows; }

int failureCodeFor(dos::DosFailure failure) {
  const FailureRow* everyStep = nullptr;
  for (const FailureRow& row : kFailureRows) {
    if (row.condition != failure.error) continue;
    if (row.step == failure.step) return row.code;
    if (!row.step) everyStep = &row;
  }
  // Every condition has its row for every step; the tests walk them all.
  return everyStep != nullptr ? everyStep->code : kPathFileAccessError;
}

Failure dosFailureOf(DosError error, DosStep step, std::optional<std::string> fileName,
                     std::string cause) {
  return Failure(failureCodeFor({error, step}), std::move(fileName), std::move(cause));
}

void raiseDosFailure(DosError error, DosStep step, std::optional<std::string> fileName,
                     std::string cause) {
  throw dosFailureOf(error, step, std::move(fileName), std::move(cause));
}

namespace {

// The text with its first letter in lower case, as it stands after "; ".
std::string startingLower(std::string text) {
  if (!text.empty())
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string hostReason(int hostErrno) {
  if (hostErrno == 0) return {};
  return startingLower(std::strerror(hostErrno));
}

Failure dosFailureOf(dos::DosFailure failure, std::optional<std::string> fileName) {
  const int code = failureCodeFor(failure);
  std::string cause = hostReason(failure.hostErrno);
  // A reason in the code's own words says nothing more.
  if (cause == startingLower(std::string(meaningOf(code)))) cause.clear();
  return Failure(code, std::move(fileName), std::move(cause));
}

void raiseDosFailure(dos::DosFailure failure, std::optional<std::string> fileName) {
  throw dosFailureOf(failure, std::move(fileName));
}


}  // namespace pelatone
