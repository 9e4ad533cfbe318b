/*
 * Decides from environment values whether tones are heard and on which device. The setting is
 * looked at before the route, so that "off", or automatic without a terminal, ends the choice
 * before a path is checked. The path check is passed in as a function, so the choice can run
 * against a made-up file system.
 */
#include "dos/devices/chime_choice.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>

namespace pelatone::dos {

namespace {
bool given(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

ChimeSetting chimeSettingOf(const char* value) {
  if (value == nullptr) return ChimeSetting::automatic;
  if (::strcasecmp(value, "on") == 0) return ChimeSetting::on;
  if (::strcasecmp(value, "off") == 0) return ChimeSetting::off;
  return ChimeSetting::automatic;
}

AudioEnvironment audioEnvironment() {
  // These point into the process's environment and are not copies: changing a variable later can
  // leave its pointer dangling.
  return {std::getenv("PELATONE_CHIME"), std::getenv("PELATONE_AUDIO_DEVICE"),
          std::getenv("PULSE_SERVER"), std::getenv("XDG_RUNTIME_DIR")};
}

bool pathExists(const std::string& path) {
  struct stat status{};
  // A symbolic link counts even when its target is gone; a failure of any kind, such as a denied
  // directory, counts as absent.
  return ::lstat(path.c_str(), &status) == 0;
}

bool audioRouteExists(const AudioEnvironment& environment,
                      const std::function<bool(const std::string&)>& exists) {
  if (given(environment.device) || given(environment.pulseServer)) return true;
  if (given(environment.runtimeDir)) {
    const std::string runtime(environment.runtimeDir);
    if (exists(runtime + "/pulse/native") || exists(runtime + "/pipewire-0")) return true;
  }
  return exists("/dev/snd");
}

std::optional<std::string> chimeDevice(const AudioEnvironment& environment,
                                       bool terminalAttached,
                                       const std::function<bool(const std::string&)>& exists) {
  switch (chimeSettingOf(environment.chime)) {
    case ChimeSetting::off: return std::nullopt;
    case ChimeSetting::automatic:
      if (!terminalAttached) return std::nullopt;
      break;
    case ChimeSetting::on: break;
  }
  if (!audioRouteExists(environment, exists)) return std::nullopt;
  return given(environment.device) ? std::string(environment.device) : std::string("default");
}

}  // namespace pelatone::dos
