// Whether the speaker's tones are heard, and where: PELATONE_CHIME chooses
// "auto" (heard when a terminal is attached and an audio route exists; also
// for an empty or unknown value), "on" (whenever a route exists) or "off";
// PELATONE_AUDIO_DEVICE names the ALSA device ("default" when unset or
// empty). A route exists when a device is named, $PULSE_SERVER is set, a
// sound server's socket stands in $XDG_RUNTIME_DIR, or /dev/snd exists: a
// few checks of names, no library loaded. Where nothing is heard, nothing
// waits for the tones either.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pelatone::dos {

enum class ChimeSetting { automatic, on, off };

/// The setting a value of PELATONE_CHIME chooses, without regard to case.
ChimeSetting chimeSettingOf(const char* value);

/// What the choice reads from the environment; null for an unset variable.
struct AudioEnvironment {
  const char* chime = nullptr;        // PELATONE_CHIME
  const char* device = nullptr;       // PELATONE_AUDIO_DEVICE
  const char* pulseServer = nullptr;  // PULSE_SERVER
  const char* runtimeDir = nullptr;   // XDG_RUNTIME_DIR
};

/// The process's own environment.
AudioEnvironment audioEnvironment();

/// True when `path` names something that exists (the host's lstat).
bool pathExists(const std::string& path);

bool audioRouteExists(const AudioEnvironment& environment,
                      const std::function<bool(const std::string&)>& exists = pathExists);

/// The device the tones are heard on, or none when they are not heard.
/// `terminalAttached`: standard output or standard error is a terminal.
std::optional<std::string> chimeDevice(
    const AudioEnvironment& environment, bool terminalAttached,
    const std::function<bool(const std::string&)>& exists = pathExists);

}  // namespace pelatone::dos
