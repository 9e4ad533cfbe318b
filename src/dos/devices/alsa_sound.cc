#include "dos/devices/alsa_sound.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dos/devices/alsa_library.h"
#include "dos/devices/quiet_thread.h"
#include "dos/devices/square_wave.h"

namespace pelatone::dos {

namespace {
constexpr std::int16_t kAmplitude = 6000;  // well below full scale: a chime, not an alarm
// What the device holds before it starts to play: room for the program's
// thread to be late with a tone without a gap in the sound.
constexpr unsigned kLatencyMicroseconds = 50000;
// At most this many frames are rendered ahead of a write, so that a stop
// cuts even a long tone soon.
constexpr std::size_t kFramesAWrite = 4800;
// Errors in a row after which the device counts as lost.
constexpr int kMostErrors = 8;

struct Tone {
  int frequency;
  int steps;
};

std::atomic<int> threadsAtWork{0};
}  // namespace

struct AlsaSound::Shared {
  explicit Shared(std::string name) : device(std::move(name)) {}

  const std::string device;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Tone> tones;  // begun, not yet written
  bool running = false;    // the thread is there, perhaps inside a call of ALSA's
  bool draining = false;   // write what is left, wait until it plays, close
  bool failed = false;     // the device could not be opened or played: tones are dropped
};

namespace {

bool writeAll(const AlsaLibrary& alsa, AlsaLibrary::Pcm* pcm,
              const std::vector<std::int16_t>& frames) {
  const std::int16_t* at = frames.data();
  unsigned long left = frames.size();
  int errors = 0;
  while (left > 0) {
    const long written = alsa.writeFrames(pcm, at, left);
    if (written < 0) {
      // An underrun (the device played all it had) is recovered from, and
      // the sound goes on.
      if (++errors > kMostErrors || alsa.recover(pcm, static_cast<int>(written), 1) < 0)
        return false;
      continue;
    }
    errors = 0;
    at += written;
    left -= static_cast<unsigned long>(written);
  }
  return true;
}

AlsaLibrary::Pcm* openDevice(const AlsaLibrary* alsa, const std::string& device) {
  if (alsa == nullptr) return nullptr;
  AlsaLibrary::Pcm* pcm = nullptr;
  if (alsa->open(&pcm, device.c_str(), AlsaLibrary::playback, 0) < 0) return nullptr;
  if (alsa->setParams(pcm, AlsaLibrary::signed16Little, AlsaLibrary::interleavedAccess, 1,
                      AlsaSound::sampleRate, 1, kLatencyMicroseconds) < 0) {
    alsa->close(pcm);
    return nullptr;
  }
  return pcm;
}

// The sound's thread: holds the only reference to the device, so that no
// other thread ever waits on one of its calls.
void playOn(const std::shared_ptr<AlsaSound::Shared>& s) {
  const AlsaLibrary* alsa = alsaLibrary();
  AlsaLibrary::Pcm* pcm = openDevice(alsa, s->device);
  SquareWave wave(AlsaSound::sampleRate, kAmplitude);
  std::vector<std::int16_t> frames;
  bool failed = pcm == nullptr;
  std::unique_lock lock(s->mutex);
  while (!failed) {
    s->changed.wait(lock, [&] { return !s->tones.empty() || s->draining; });
    if (s->tones.empty()) break;  // drained: all that began is written
    frames.clear();
    while (!s->tones.empty() && frames.size() < kFramesAWrite) {
      Tone& tone = s->tones.front();
      wave.appendStep(tone.frequency, frames);
      if (--tone.steps == 0) s->tones.pop_front();
    }
    lock.unlock();
    failed = !writeAll(*alsa, pcm, frames);
    lock.lock();
  }
  lock.unlock();
  if (pcm != nullptr) {
    if (!failed) alsa->drain(pcm);
    alsa->close(pcm);
  }
  lock.lock();
  s->failed = failed;
  s->tones.clear();
  s->running = false;
  s->changed.notify_all();
  --threadsAtWork;
}

}  // namespace

AlsaSound::AlsaSound(std::string device) : shared_(std::make_shared<Shared>(std::move(device))) {}

// A thread still at work goes on with the shared state it holds; one that
// waits for tones is told that none will come.
AlsaSound::~AlsaSound() {
  std::lock_guard lock(shared_->mutex);
  shared_->tones.clear();
  shared_->draining = true;
  shared_->changed.notify_all();
}

void AlsaSound::begin(int frequency, int steps) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->failed || steps <= 0) return;
  shared_->tones.push_back(Tone{frequency, steps});
  if (!shared_->running) {
    // Never joined: when the device does not answer, the thread is left
    // behind, and the process ends without waiting for it.
    ++threadsAtWork;
    std::thread thread = threadWithoutSignals([s = shared_] { playOn(s); });
    if (!thread.joinable()) {
      --threadsAtWork;
      shared_->failed = true;
      shared_->tones.clear();
      return;
    }
    thread.detach();
    shared_->running = true;
    shared_->draining = false;
  }
  shared_->changed.notify_all();
}

void AlsaSound::stop() {
  std::lock_guard lock(shared_->mutex);
  shared_->tones.clear();
}

bool AlsaSound::drain(Clock::time_point deadline) {
  std::unique_lock lock(shared_->mutex);
  shared_->draining = true;
  shared_->changed.notify_all();
  return shared_->changed.wait_until(lock, deadline, [this] { return !shared_->running; });
}

bool AlsaSound::anyAtWork() { return threadsAtWork > 0; }

}  // namespace pelatone::dos
