// The framed window: double-line frame, blank margins, drop shadow.
#pragma once

#include "console/console.h"

namespace pickadoro {

// Paints rows top to bottom, columns left - 1 to right + 1, and the shadow;
// leaves (foreground, background) current.
void DrawWindow(Console& console, int top, int left, int bottom, int right, int foreground,
                int background);

}  // namespace pickadoro
