// The few calls of ALSA's library (libasound.so.2) that the speaker's sound
// makes, found at run time: the program builds, installs and runs without
// the library, and loads it only when a tone is first to be heard. ALSA's
// own messages are turned off as it is loaded; what fails is told to the
// caller by the calls' results alone.
#pragma once

namespace pelatone::dos {

struct AlsaLibrary {
  // The values of ALSA's enumerations that the calls are given.
  static constexpr int playback = 0;            // SND_PCM_STREAM_PLAYBACK
  static constexpr int signed16Little = 2;      // SND_PCM_FORMAT_S16_LE
  static constexpr int interleavedAccess = 3;   // SND_PCM_ACCESS_RW_INTERLEAVED

  using Pcm = void;  // snd_pcm_t, never looked into
  int (*open)(Pcm** pcm, const char* name, int stream, int mode);
  int (*setParams)(Pcm* pcm, int format, int access, unsigned channels, unsigned rate,
                   int softResample, unsigned latencyMicroseconds);
  long (*writeFrames)(Pcm* pcm, const void* frames, unsigned long count);
  int (*recover)(Pcm* pcm, int error, int silent);
  int (*drain)(Pcm* pcm);
  int (*close)(Pcm* pcm);
};

/// The library, loaded at the first call (from any thread); null when it
/// is not installed or lacks a call.
const AlsaLibrary* alsaLibrary();

}  // namespace pelatone::dos
