// Pelatone: converts sound files between the WAV, VOC and SND headers.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "console/program_end.h"
#include "dos/devices/alsa_sound.h"
#include "dos/devices/chime_choice.h"
#include "dos/devices/error_output.h"
#include "dos/process/program_segment.h"
#include "dos/process/standard_handles.h"
#include "dos/process/stop_signals.h"
#include "dos/process/terminal_type.h"
#include "run/machine.h"
#include "run/program.h"
#include "run/run_flow.h"

int main(int argc, char** argv) {
  pelatone::dos::openClosedStandardHandles();
  pelatone::MachineSettings settings;
  settings.inputFd = STDIN_FILENO;
  settings.outputFd = STDOUT_FILENO;
  settings.errorFd = STDERR_FILENO;
  settings.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  settings.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  if (const char* comspec = std::getenv("COMSPEC")) settings.comspec = comspec;
  settings.plainTerminal = pelatone::dos::isPlainTerminal(std::getenv("TERM"));
  // Tones that nobody can hear take no time: scripts and pipes wait for no
  // chime.
  const auto device = pelatone::dos::chimeDevice(
      pelatone::dos::audioEnvironment(),
      settings.outputIsTerminal || isatty(STDERR_FILENO) == 1);
  settings.toneTiming = device ? pelatone::dos::ToneTiming::real : pelatone::dos::ToneTiming::none;
  if (device) settings.audioDevice = *device;
  settings.commandTail =
      pelatone::dos::commandTailFromArguments(argc, argv);
  settings.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);

  pelatone::dos::catchHostSignals();
  // The run reports its own failures; what could still escape it (the
  // host refusing memory before the run starts) is told in one line, not
  // left to abort the process.
  try {
    int status = 0;
    {
      pelatone::Machine machine(settings);
      auto program = std::make_unique<pelatone::Program>(machine);
      status = pelatone::runProgram(*program);
    }
    // A sound device that has not answered holds a thread inside its
    // library, whose exit handlers could wait for it: the process ends
    // without them, once the machine has put away what it holds.
    if (pelatone::dos::AlsaSound::anyAtWork()) std::_Exit(status);
    return status;
  } catch (const std::exception& failure) {
    pelatone::dos::ErrorOutput(STDERR_FILENO, false, false)
        .writeLine(std::string("pelatone: cannot run: ") + failure.what());
    return pelatone::kExitAfterError;
  }
}
