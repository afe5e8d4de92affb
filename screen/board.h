// The board screen: the 80 numbers in their grid, the title strip and the shadow.
#pragma once

#include "console/console.h"
#include "screen/facts.h"  // BoardCell, where each number stands

namespace pickadoro {

// Clears the whole screen to blue and draws the board. Leaves the viewport at
// rows 1 to 25, colours 0 on 7 and the cursor at row 14, column 1.
void DrawBoard(Console& console);

}  // namespace pickadoro
