// A failure of any step, carrying its numbered error code. Every part raises
// failures this way; the error trap of the run flow is the only place that
// catches them.
#pragma once

#include <exception>

namespace pelatone {

/// The numbered error codes the program raises.
enum ErrorCode : int {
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
  explicit Failure(int code) noexcept
      : code_(code >= 1 && code <= 255 ? code : kIllegalFunctionCall) {}

  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return "pelatone failure"; }

 private:
  int code_;
};

/// Abandons the step in progress and everything that called it.
[[noreturn]] inline void raise(int code) { throw Failure(code); }

}  // namespace pelatone
