// Screen lines several stages of a game share: prompt rows, bankroll line, dollar amounts, clock
// line.
#pragma once

#include <string>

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

// "MM-DD-YYYY h:MM AM": the date, the 12-hour hour with its sign blank, the minutes.
std::string ClockLine(Console& console);

// The clock line at row 3, column 29, in 11 on 1, with three blanks after it
// that wipe a longer earlier line; ends with a line end.
void WriteClockLine(Console& console);

// The refresh run after each poll of the end-of-round prompts: once more than
// 5 seconds have passed since reference (monotonic, so midnight does not stop
// it), the reference moves on, the clock line is rewritten and 15 on 1 is left current.
void RefreshClock(Console& console, double& reference);

}  // namespace pickadoro
