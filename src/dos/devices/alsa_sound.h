// The speaker's tones heard on an ALSA device (the default one reaches
// PipeWire or PulseAudio, where they run). A thread of its own opens the
// device at the first tone, renders each tone as the PC timer's square wave
// and writes it; a drain writes the rest and waits until it has played.
// Nothing it meets is shown or changes the run: a device that cannot be
// opened or played drops the tones, and a device that does not answer
// (a stopped sound server) keeps only its own thread waiting, never the
// program's.
#pragma once

#include <memory>
#include <string>

#include "dos/devices/tone_sound.h"

namespace pelatone::dos {

class AlsaSound : public ToneSound {
 public:
  static constexpr int sampleRate = 48000;

  /// `device` as ALSA names it: "default", "null", "file:'OUT.WAV',wav".
  explicit AlsaSound(std::string device);
  ~AlsaSound() override;

  void begin(int frequency, int steps) override;
  void stop() override;
  bool drain(Clock::time_point deadline) override;
  /// True while the thread of any sound is at work, perhaps inside a call
  /// of ALSA's that does not come back: the process must then end without
  /// the host's exit handlers (std::_Exit), which could wait on it.
  static bool anyAtWork();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace pelatone::dos
