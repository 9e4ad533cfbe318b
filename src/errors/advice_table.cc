#include "errors/advice_table.h"

#include "errors/failure.h"

namespace pelatone {
namespace {

// Codes that only a fault of the program itself can raise.
constexpr Advice kInternal{"Internal", "None. Error in program code.", false};

// The code-7 solution is one text with a carriage return inside it, so the
// console breaks it onto a second line.
constexpr Advice kOutOfMemoryAdvice{
    "Out of memory",
    "Release memory by exiting multi-tasking environments\r"
    "and releasing TSR's.",
    false};

constexpr AdviceRow one(int code, std::string_view meaning, Advice advice) {
  return {code, code, meaning, advice};
}

// Codes that no part raises: the report keeps the values it held.
constexpr AdviceRow noAdvice(int first, int last) { return {first, last, "", std::nullopt}; }

constexpr AdviceRow kAdviceRows[] = {
    noAdvice(1, 1),
    {2, 3, "", kInternal},
    one(kTooManyOpenFiles, "Too many open files", kInternal),
    one(kIllegalFunctionCall, "Illegal function call", kInternal),
    one(kOverflow, "Overflow", kInternal),
    one(kOutOfMemory, "Out of memory", kOutOfMemoryAdvice),
    noAdvice(8, 8),
    {9, 12, "", kInternal},
    one(kTypeMismatch, "Type mismatch", kInternal),
    one(kOutOfStringSpace, "Out of string space",
        {"Out of string space", "Free up more memory.", false}),
    noAdvice(15, 15),
    {16, 24, "", kInternal},
    one(kDeviceFault, "Device fault", kInternal),
    {26, 51, "", kInternal},  // 50, a field layout longer than the record, among them
    one(kBadFileNameOrNumber, "Bad file name or number", kInternal),
    one(kFileNotFound, "File not found",
        {"File not found", "Please enter a file that exists.", true}),
    one(kBadFileMode, "Bad file mode", kInternal),
    one(kFileAlreadyOpen, "File already open", kInternal),
    {56, 56, "", kInternal},
    one(kDeviceIoError, "Device I/O error", kInternal),
    one(kFileAlreadyExists, "File already exists",
        {"File already exists",
         "Please specify a file that has not been created.", true}),
    {59, 59, "", kInternal},
    noAdvice(60, 60),
    one(kDiskFull, "Disk full", {"Disk is full", "Free up disk space.", false}),
    {62, 62, "", kInternal},
    one(kBadRecordNumber, "Bad record number", kInternal),
    one(kBadFileName, "Bad file name",
        {"Bad file name", "Check that the file name has the correct specs.",
         true}),
    noAdvice(65, 66),
    one(kTooManyFiles, "Too many files", kInternal),
    one(kDeviceUnavailable, "Device unavailable", kInternal),
    {69, 69, "", kInternal},
    one(kPermissionDenied, "Permission denied",
        {"Permission denied", "Unlock the file.", false}),
    one(kDiskNotReady, "Disk not ready",
        {"Disk not ready",
         "Close the drive door or make sure there is a disk in it.", false}),
    one(kDiskMediaError, "Disk-media error",
        {"Disk-media error", "Check the disk. Physical flaw in disk detected",
         false}),
    one(kFeatureUnavailable, "",
        {"Feature unavailable",
         "None. The last feature is unavailable in this version of DOS.",
         false}),
    {74, 74, "", kInternal},
    one(kPathFileAccessError, "Path/File access error",
        {"Path/File access error", "Please enter a valid path and file.", true}),
    one(kPathNotFound, "Path not found",
        {"Path not found", "Make sure that the path is correct.", true}),
    // A source whose header says other samples than 8-bit mono PCM, or that
    // ends inside the header its reader reads.
    one(kNotEightBitMono, "Not an 8-bit mono PCM file",
        {"Not an 8-bit mono PCM file",
         "Make it 8-bit mono PCM: sox IN.WAV -b 8 -c 1 -r 22050 OUT.WAV", false}),
    // A size of 16 MiB or more, which a VOC block length cannot hold.
    one(kTooLargeForVoc, "File too large for VOC",
        {"File too large for VOC",
         "A VOC holds less than 16 MiB: convert it to WAV or SND.", false}),
    noAdvice(79, 255),
};

const AdviceRow* rowFor(int code) {
  for (const AdviceRow& row : kAdviceRows)
    if (code >= row.first && code <= row.last) return &row;
  return nullptr;
}

}  // namespace

std::span<const AdviceRow> adviceRows() { return kAdviceRows; }

std::optional<Advice> adviceFor(int code) {
  if (const AdviceRow* row = rowFor(code)) return row->advice;
  return std::nullopt;
}

std::string_view meaningOf(int code) {
  const AdviceRow* row = rowFor(code);
  if (row == nullptr || row->meaning.empty()) return "Unprintable error";
  return row->meaning;
}

// One text a code, so that a script reads the same words for it after the
// error report and after the last-resort report.
std::string_view errorWordsOf(int code) {
  const std::optional<Advice> advice = adviceFor(code);
  if (!advice) return {};
  if (advice->errorType == kInternal.errorType) return meaningOf(code);
  return advice->errorType;
}

}  // namespace pelatone
