// A failure of any step, carrying its numbered error code. Every part raises
// failures this way; the error trap of the run flow is the only place that
// catches them.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace pelatone {

/// The numbered error codes the program raises.
enum ErrorCode : int {
  kTooManyOpenFiles = 4,
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceFault = 25,
  kFieldOverflow = 50,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kFeatureUnavailable = 73,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  // The program's own refusals of what a header cannot carry.
  kNotEightBitMono = 77,
  kTooLargeForVoc = 78,
};

class Failure : public std::exception {
 public:
  /// Codes outside 1 to 255 cannot be trapped; they are raised as 5.
  explicit Failure(int code, std::optional<std::string> fileName = std::nullopt,
                   std::string cause = {}) noexcept
      : code_(code >= 1 && code <= 255 ? code : kIllegalFunctionCall),
        fileName_(std::move(fileName)),
        cause_(std::move(cause)) {}

  int code() const noexcept { return code_; }
  /// The name of the file the failed step worked on, as the step was given
  /// it (an empty name included); nothing when the step names none.
  const std::optional<std::string>& fileName() const noexcept { return fileName_; }
  /// Which check failed or what the host said, as known where the failure
  /// was raised ("16 bits per sample, 2 channels"); empty when the code
  /// says all there is.
  const std::string& cause() const noexcept { return cause_; }
  const char* what() const noexcept override { return "pelatone failure"; }

 private:
  int code_;
  std::optional<std::string> fileName_;
  std::string cause_;
};

/// Abandons the step in progress and everything that called it.
[[noreturn]] inline void raise(int code) { throw Failure(code); }
/// The same, for a step that worked on the named file.
[[noreturn]] inline void raise(int code, std::string fileName) {
  throw Failure(code, std::move(fileName));
}
/// The same, with the cause that the standard-error line gives.
[[noreturn]] inline void raise(int code, std::optional<std::string> fileName, std::string cause) {
  throw Failure(code, std::move(fileName), std::move(cause));
}
/// Raises a failure made before, by a step that could not raise it then.
[[noreturn]] inline void raise(Failure failure) { throw std::move(failure); }

}  // namespace pelatone
