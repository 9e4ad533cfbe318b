#include "errors/advice_table.h"

#include "errors/failure.h"

namespace pelatone {
namespace {

// One row covers one code or a run of codes; every code the program knows
// stands in exactly one row.
struct CodeRow {
  int first;
  int last;
  /// Empty where the last-resort report has no text of its own for the code.
  std::string_view meaning;
  Advice advice;
};

// Codes that only a fault of the program itself can raise.
constexpr Advice kInternal{"Internal", "None. Error in program code.", false};

// The code-7 solution is one text with a carriage return inside it, so the
// console breaks it onto a second line.
constexpr Advice kOutOfMemoryAdvice{
    "Out of memory",
    "Release memory by exiting multi-tasking environments\r"
    "and releasing TSR's.",
    false};

constexpr CodeRow one(int code, std::string_view meaning, Advice advice) {
  return {code, code, meaning, advice};
}

constexpr CodeRow kCodeTable[] = {
    {2, 4, "", kInternal},
    one(kIllegalFunctionCall, "Illegal function call", kInternal),
    one(kOverflow, "Overflow", kInternal),
    one(kOutOfMemory, "Out of memory", kOutOfMemoryAdvice),
    {9, 12, "", kInternal},
    one(kTypeMismatch, "Type mismatch", kInternal),
    one(kOutOfStringSpace, "Out of string space",
        {"Out of string space", "Free up more memory.", false}),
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
    one(kDiskFull, "Disk full", {"Disk is full", "Free up disk space.", false}),
    {62, 62, "", kInternal},
    one(kBadRecordNumber, "Bad record number", kInternal),
    one(kBadFileName, "Bad file name",
        {"Bad file name", "Check that the file name has the correct specs.",
         true}),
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
};

const CodeRow* rowFor(int code) {
  for (const CodeRow& row : kCodeTable)
    if (code >= row.first && code <= row.last) return &row;
  return nullptr;
}

}  // namespace

std::optional<Advice> adviceFor(int code) {
  if (const CodeRow* row = rowFor(code)) return row->advice;
  return std::nullopt;
}

std::string_view meaningOf(int code) {
  const CodeRow* row = rowFor(code);
  if (row == nullptr || row->meaning.empty()) return "Unprintable error";
  return row->meaning;
}

}  // namespace pelatone
