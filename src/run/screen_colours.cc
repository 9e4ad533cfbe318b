/*
 * Splits the attribute byte of the screen cell at the cursor into its two colours and hands them
 * to the console.
 */
#include "run/screen_colours.h"

namespace pelatone {

void keepScreenColours(console::Console& console) {
  int row = console.cursorRow();
  if (row == 49) row = 48;
  if (row == 24) row = 23;
  const int attribute = console.attributeAt(row, console.cursorColumn());
  const int foreground = attribute % 16;
  // 0x9F gives foreground 15 and background 9.
  const int background = attribute >= 16 ? attribute / 16 : 0;
  console.setColours(foreground, background);
}

}  // namespace pelatone
