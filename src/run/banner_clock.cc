#include "run/banner_clock.h"

#include "console/number_form.h"

namespace pelatone {

std::string clockTextFrom(std::string_view timeText) {
  const int h = (timeText[0] - '0') * 10 + (timeText[1] - '0');
  const bool afternoon = h >= 12;
  const int shown = !afternoon ? h : (h == 12 ? 12 : h - 12);
  // The number form puts the blank in front; its trailing blank is not shown.
  std::string hour = console::numberForm(shown);
  hour.pop_back();
  return hour + std::string(timeText.substr(2, 3)) +
         (afternoon ? " P.M." : " A.M.");
}

std::string clockText(console::Console& console) {
  return clockTextFrom(console.timeOfDay());
}

}  // namespace pelatone
