// Screen lines several stages of a game share: prompt rows, bankroll line, dollar amounts.
#pragma once

#include "console/console.h"

namespace pickadoro {

// Blanks rows 2 and 3 in background 1; the foreground is left as it is.
void BlankPromptRows(Console& console);

// Writes amount with "$" in front, from the column on the cursor's row, in the
// current colours and without a line end. Not negative: the number format with
// "$" over its blank sign position ("$500 ", one column per digit plus two).
// Negative: "-$" then the digits and a blank ("-$5 "), one column wider, so
// the minus is not hidden under the "$" and a debt never reads as money.
void WriteDollars(Console& console, double amount, int column);

// "You have" at row 10, column 68, and the bankroll from row 11, column 70,
// in 15 on 1. Drawn only on a fresh board, so nothing wider stands beside it.
void WriteBankrollLine(Console& console, double bankroll);

}  // namespace pickadoro
