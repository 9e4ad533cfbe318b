/*
 * Checks the choice of the chime's setting, route and device against tables of cases. The
 * environment is written out in each case and a pretended file system answers the path checks, so
 * the results do not depend on the sound setup of the machine that runs them.
 */
#include "dos/devices/chime_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelatone::dos {
namespace {

TEST(ChimeChoice, SettingIsReadWithoutRegardToCase) {
  struct Case {
    const char* value;
    ChimeSetting setting;
  };
  // The whole value is compared: "off " with its trailing space is not "off" and falls back to
  // automatic.
  const Case cases[] = {
      {nullptr, ChimeSetting::automatic}, {"", ChimeSetting::automatic},
      {"auto", ChimeSetting::automatic},  {"AUTO", ChimeSetting::automatic},
      {"on", ChimeSetting::on},           {"On", ChimeSetting::on},
      {"OFF", ChimeSetting::off},         {"off", ChimeSetting::off},
      {"yes", ChimeSetting::automatic},   {"off ", ChimeSetting::automatic},
      {"0", ChimeSetting::automatic},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chimeSettingOf(c.value), c.setting) << (c.value ? c.value : "(unset)");
}

// A host whose file system holds only the given paths; records what was asked.
struct Host {
  std::set<std::string> paths;
  mutable std::vector<std::string> asked;
  // The function returned keeps a pointer to this Host, which must outlive it and stay where it
  // is. The list is mutable so that a const Host can record too.
  std::function<bool(const std::string&)> exists() const {
    return [this](const std::string& path) {
      asked.push_back(path);
      return paths.count(path) > 0;
    };
  }
};

TEST(ChimeChoice, RouteFromTheEnvironmentOrTheSoundServersSockets) {
  struct Case {
    AudioEnvironment environment;
    std::set<std::string> paths;
    bool route;
  };
  // The inner braces fill chime, device, pulseServer and runtimeDir in that order, and those left
  // out stay null: {nullptr, "null"} names a device called "null". The second braces are the paths
  // that exist.
  const Case cases[] = {
      {{}, {}, false},
      {{nullptr, "null"}, {}, true},
      {{nullptr, ""}, {}, false},  // an empty device is as unset
      {{nullptr, nullptr, "tcp:host"}, {}, true},
      {{nullptr, nullptr, ""}, {}, false},
      {{nullptr, nullptr, nullptr, "/run/user/7"}, {"/run/user/7/pulse/native"}, true},
      {{nullptr, nullptr, nullptr, "/run/user/7"}, {"/run/user/7/pipewire-0"}, true},
      {{nullptr, nullptr, nullptr, "/run/user/7"}, {"/run/user/8/pipewire-0"}, false},
      {{nullptr, nullptr, nullptr, nullptr}, {"/dev/snd"}, true},
      {{nullptr, nullptr, nullptr, ""}, {"/pulse/native"}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Host host{cases[i].paths, {}};
    EXPECT_EQ(audioRouteExists(cases[i].environment, host.exists()), cases[i].route)
        << "case " << i;
  }
  // A named device is a route without a look at the file system.
  Host host{{}, {}};
  EXPECT_TRUE(audioRouteExists({nullptr, "default"}, host.exists()));
  // Nothing asked shows that the named device settled the answer before the first path check.
  EXPECT_TRUE(host.asked.empty());
}

TEST(ChimeChoice, WhenTheTonesAreHeard) {
  const Host route{{"/dev/snd"}, {}};
  const Host none{{}, {}};
  struct Case {
    const char* chime;
    bool terminal;
    bool route;
    bool heard;
  };
  // The terminal matters only to the automatic setting: "on" is heard without one, while "ON" with
  // a terminal but no route stays silent.
  const Case cases[] = {
      {nullptr, true, true, true},   {nullptr, false, true, false},
      {nullptr, true, false, false}, {"auto", true, true, true},
      {"Auto", false, true, false},  {"bogus", true, true, true},
      {"on", false, true, true},     {"ON", true, false, false},
      {"off", true, true, false},    {"Off", false, true, false},
  };
  for (const auto& c : cases) {
    const auto device =
        chimeDevice({c.chime}, c.terminal, (c.route ? route : none).exists());
    EXPECT_EQ(device.has_value(), c.heard)
        << (c.chime ? c.chime : "(unset)") << " terminal " << c.terminal << " route " << c.route;
    if (device) {
      EXPECT_EQ(*device, "default");
    }
  }
  // The named device is itself a route, so it is chosen although this host has no paths at all.
  EXPECT_EQ(chimeDevice({"on", "file:'C.WAV',wav"}, false, none.exists()),
            std::optional<std::string>("file:'C.WAV',wav"));
  // An empty device gives no route, so /dev/snd has to provide it, and the name falls back to
  // "default".
  EXPECT_EQ(chimeDevice({"on", ""}, false, route.exists()), std::optional<std::string>("default"));
}

}  // namespace
}  // namespace pelatone::dos
