// The time of day: the host's local time, as DOS gives it.
#pragma once

#include <functional>

namespace pelatone::dos {

struct DosTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  /// INT 21h 2Ch.
  DosTime now() const { return source_ ? source_() : hostNow(); }
  /// Tests fix the time here.
  void setSource(std::function<DosTime()> source) { source_ = std::move(source); }

 private:
  static DosTime hostNow();
  std::function<DosTime()> source_;
};

}  // namespace pelatone::dos
