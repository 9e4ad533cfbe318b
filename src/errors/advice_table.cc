#include "errors/advice_table.h"

#include <initializer_list>

namespace pelatone {
namespace {

struct CodeRange {
  int first;
  int last;
};

bool inAny(int code, std::initializer_list<CodeRange> ranges) {
  for (const auto& r : ranges)
    if (code >= r.first && code <= r.last) return true;
  return false;
}

// The code-7 solution is one text with a carriage return inside it, so the
// console breaks it onto a second line.
constexpr std::string_view kOutOfMemorySolution =
    "Release memory by exiting multi-tasking environments\r"
    "and releasing TSR's.";

}  // namespace

std::optional<Advice> adviceFor(int code) {
  // Codes that only a fault of the program itself can raise.
  if (inAny(code, {{2, 6}, {9, 13}, {16, 52}, {54, 57}, {59, 59}, {62, 63},
                   {67, 69}, {74, 74}}))
    return Advice{"Internal", "None. Error in program code.", false};
  switch (code) {
    case 7:
      return Advice{"Out of memory", kOutOfMemorySolution, false};
    case 14:
      return Advice{"Out of string space", "Free up more memory.", false};
    case 53:
      return Advice{"File not found", "Please enter a file that exists.", true};
    case 58:
      return Advice{"File already exists",
                    "Please specify a file that has not been created.", true};
    case 61:
      return Advice{"Disk is full", "Free up disk space.", false};
    case 64:
      return Advice{"Bad file name",
                    "Check that the file name has the correct specs.", true};
    case 70:
      return Advice{"Permission denied", "Unlock the file.", false};
    case 71:
      return Advice{"Disk not ready",
                    "Close the drive door or make sure there is a disk in it.",
                    false};
    case 72:
      return Advice{"Disk-media error",
                    "Check the disk. Physical flaw in disk detected", false};
    case 73:
      return Advice{
          "Feature unavailable",
          "None. The last feature is unavailable in this version of DOS.",
          false};
    case 75:
      return Advice{"Path/File access error",
                    "Please enter a valid path and file.", true};
    case 76:
      return Advice{"Path not found", "Make sure that the path is correct.",
                    true};
    default:
      return std::nullopt;
  }
}

}  // namespace pelatone
