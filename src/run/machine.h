// The host stand-ins for the PC and DOS that one run of the program uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dos/command/command_interpreter.h"
#include "dos/devices/alsa_sound.h"
#include "dos/devices/clock.h"
#include "dos/devices/error_output.h"
#include "dos/devices/keyboard.h"
#include "dos/devices/speaker.h"
#include "dos/devices/video.h"
#include "dos/files/dos_files.h"
#include "dos/process/host_calls.h"
#include "dos/search/interrupts.h"

namespace pelatone {

struct MachineSettings {
  int inputFd = 0;
  int outputFd = 1;
  int errorFd = 2;
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  bool plainTerminal = false;  // a terminal that takes no escape sequences
  std::string comspec;      // empty when COMSPEC is unset
  std::string commandTail;  // the program segment's tail
  /// The host's own words, which the tail joins with blanks: a word with a
  /// blank of its own is told from two words only here.
  std::vector<std::string> arguments;
  dos::ToneTiming toneTiming = dos::ToneTiming::real;
  /// The ALSA device the tones are heard on; empty: they are not heard.
  std::string audioDevice;
};

struct Machine {
  explicit Machine(const MachineSettings& settings)
      : files(host),
        // A plain terminal is written to as a pipe and read a line at a time;
        // when it is both input and output, its own echo shows the reply.
        video(settings.outputFd, settings.outputIsTerminal && !settings.plainTerminal,
              settings.plainTerminal && settings.inputIsTerminal && settings.outputIsTerminal),
        // Keys one by one only where the screen shows them and takes escape
        // sequences: a terminal whose screen output goes elsewhere is read in
        // its own line mode, with its own echo, and standard error shows it
        // the prompts.
        keyboard(host, settings.inputFd,
                 settings.inputIsTerminal && settings.outputIsTerminal &&
                     !settings.plainTerminal),
        errorOutput(settings.errorFd, settings.inputIsTerminal && !settings.outputIsTerminal,
                    settings.outputIsTerminal),
        speaker(settings.toneTiming,
                settings.audioDevice.empty()
                    ? nullptr
                    : std::make_unique<dos::AlsaSound>(settings.audioDevice)),
        interpreter(files, video, settings.comspec),
        interrupts(files),
        commandTail(settings.commandTail),
        arguments(settings.arguments) {}

  dos::HostCalls host;
  dos::DosFiles files;
  dos::Video video;
  dos::Keyboard keyboard;
  dos::ErrorOutput errorOutput;
  dos::Speaker speaker;
  dos::CommandInterpreter interpreter;
  dos::Interrupts interrupts;
  dos::Clock clock;
  std::string commandTail;
  std::vector<std::string> arguments;
};

}  // namespace pelatone
