// The framed window: double-line frame, blank margins, drop shadow.
#pragma once

#include "console/console.h"

namespace pickadoro {

// A window's frame: the rows of its top and bottom lines and the columns of its
// left and right lines. The margins stand one column outside left and right.
struct Rect {
  int top;
  int left;
  int bottom;
  int right;
};

// Paints rows top to bottom, columns left - 1 to right + 1, and the shadow;
// leaves (foreground, background) current.
void DrawWindow(Console& console, const Rect& frame, Color foreground, Color background);

}  // namespace pickadoro
