/*
 * Joins meaning and place into one line, as in "Disk full in the error report", and flushes it.
 */
#include "run/last_resort_report.h"

#include <string>

#include "errors/advice_table.h"

namespace pelatone {

void lastResortReport(dos::Video& video, int code, std::string_view place) {
  std::string text(meaningOf(code));
  text += " in ";
  text += place;
  video.lineEnd();
  video.putText(text, 0x07);
  video.lineEnd();
  video.flush();
}

}  // namespace pelatone
