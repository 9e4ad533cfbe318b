/*
 * Puts an error on the screen as one plain line built from its code and the place it happened:
 * code 61 in "the error report" reads "Disk full in the error report".
 */
#include "errors/last_resort_report.h"

#include <string>

namespace pelatone {

// dosFailureOf drops a host reason that equals these words apart from the first letter's case, so
// rewording one can change which causes are shown.
std::string_view meaningOf(int code) {
  switch (code) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 25: return "Device fault";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

void lastResortReport(dos::Video& video, int code, std::string_view place) {
  std::string text(meaningOf(code));
  text += " in ";
  text += place;
  // Ends the current line first, so the message doesn't run on from unfinished output.
  video.lineEnd();
  video.putText(text, 0x07);
  video.lineEnd();
  video.flush();
}

}  // namespace pelatone
