#include <cmath>
#include <cstdint>

#include "console/console.h"
#include "console/tone_steps.h"
#include "errors/failure.h"

namespace pelatone::console {

namespace {
constexpr double kLongestTicks = 65536.0;
constexpr int kHighestFrequency = 32767;  // a signed 16-bit integer
constexpr int kLowestSoundingFrequency = 37;

// Nearest whole number, ties to the even one (the default rounding mode).
double roundHalfEven(double value) { return std::nearbyint(value); }
}  // namespace

// What was written is shown before every wait for the speaker, so that no
// line is held back behind a sound (the chime at the end of a run above all).
void Console::beep() {
  devices_.video.flush();
  devices_.speaker.waitIdle();
  devices_.video.bell();
}

void Console::clearScreen() { devices_.video.clear(static_cast<std::uint8_t>(attribute_)); }

void Console::playTone(int frequency, float duration) {
  const double ticks = duration;
  if (ticks < 0.0) raise(kIllegalFunctionCall);
  if (ticks == 0.0) {
    devices_.speaker.stop();
    return;
  }
  if (!(roundHalfEven(ticks) < kLongestTicks)) raise(kIllegalFunctionCall);
  if (frequency < 0 || frequency > kHighestFrequency ||
      (frequency > 0 && frequency < kLowestSoundingFrequency)) {
    raise(kIllegalFunctionCall);
  }
  const int steps = toneSteps(ticks);
  stopIfSignalled();  // a series of tones takes seconds
  // At most one tone waits behind the one that plays, and this one is queued
  // just before the playing tone ends, so a series plays without gaps.
  devices_.video.flush();
  devices_.speaker.waitForRoom(1, 1);
  devices_.speaker.queue(frequency, steps);
}

void Console::waitForTones() {
  devices_.video.flush();
  devices_.speaker.waitHeard();
}

void Console::stopTones() { devices_.speaker.stop(); }

int Console::cursorRow() const { return devices_.video.cursorRow(); }

int Console::cursorColumn() const { return devices_.video.cursorColumn(); }

int Console::attributeAt(int row, int column) {
  if (row < 1 || row > dos::Video::rows || column < 1 || column > dos::Video::columns) {
    raise(kIllegalFunctionCall);
  }
  return devices_.video.attributeAt(row, column);
}

// The attribute of later output: background's low three bits times 16, the
// foreground's low four bits, and the blink bit for a foreground of 16 to 31.
void Console::setColours(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    raise(kIllegalFunctionCall);
  }
  attribute_ = (background & 7) * 16 + (foreground & 15) + (foreground >= 16 ? 128 : 0);
}

}  // namespace pelatone::console
