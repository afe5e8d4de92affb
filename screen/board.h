// The board screen: the 80 numbers in their grid, the title strip and the shadow.
#pragma once

#include "console/console.h"

namespace pickadoro {

// The numbers of the board run from 1 to this.
inline constexpr int kHighestNumber = 80;

struct CellPosition {
  int row;
  int col;  // the blank that leads the number's text
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Where number n (1 to 80) stands on the board.
CellPosition BoardCell(int n);

// Clears the whole screen to blue and draws the board. Leaves the viewport at
// rows 1 to 25, colours 0 on 7 and the cursor at row 14, column 1.
void DrawBoard(Console& console);

}  // namespace pickadoro
