/*
 * Turns a stop signal into a thrown ProgramEnd, once the screen output is flushed.
 */
#include "console/stop_signal_end.h"

#include <csignal>

#include "console/program_end.h"
#include "dos/process/stop_signals.h"

namespace pelatone::console {

void endByStopSignal(dos::Video& video, std::uint8_t attribute, int signal) {
  if (signal == SIGINT) {
    video.putText("*Break*", attribute);
    video.lineEnd();
  }
  video.flush();
  // SIGINT is 2 and gives 130, the status a shell reports for a program killed by it.
  throw ProgramEnd{128 + signal, false, EndCause::interrupted};
}

void endIfStopSignalled(dos::Video& video, std::uint8_t attribute) {
  if (const int signal = dos::pendingStopSignal()) endByStopSignal(video, attribute, signal);
}

}  // namespace pelatone::console
