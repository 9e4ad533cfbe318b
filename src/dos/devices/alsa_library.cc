/*
 * Opens ALSA's shared library by name at run time, looks up the calls the program makes and hands
 * out one table of them for the whole process. The table is complete or absent, so a caller with a
 * non-null pointer may call through its function pointers without checking them.
 */
#include "dos/devices/alsa_library.h"

#include <dlfcn.h>

#include <optional>

namespace pelatone::dos {

namespace {

// ALSA calls this for each of its messages: none is shown.
void keepQuiet(const char*, int, const char*, int, const char*, ...) {}
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  // The type comes from the variable passed in and nothing checks it against the library, so its
  // signature must match ALSA's.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

std::optional<AlsaLibrary> load() {
  // Never closed: a device's plugins keep pointers into it until the end.
  void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  int (*setErrorHandler)(ErrorHandler) = nullptr;
  AlsaLibrary alsa{};
  if (!find(library, "snd_lib_error_set_handler", setErrorHandler) ||
      !find(library, "snd_pcm_open", alsa.open) ||
      !find(library, "snd_pcm_set_params", alsa.setParams) ||
      !find(library, "snd_pcm_writei", alsa.writeFrames) ||
      !find(library, "snd_pcm_recover", alsa.recover) ||
      !find(library, "snd_pcm_drain", alsa.drain) ||
      !find(library, "snd_pcm_close", alsa.close)) {
    return std::nullopt;
  }
  setErrorHandler(keepQuiet);
  return alsa;
}

}  // namespace

const AlsaLibrary* alsaLibrary() {
  // Initialised once, even when threads race here; a failed load is kept too and not tried again.
  static const std::optional<AlsaLibrary> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace pelatone::dos
