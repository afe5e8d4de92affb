// Screen pictures for tests: the whole screen against a literal picture, and rows of it as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_buffer.h"

namespace pickadoro::testing {

// A whole-screen picture is 25 rows of 80 glyphs each, written as UTF-8 with
// every code page 437 code shown as its Unicode character ("╔", "█", "↑").
// Where colour matters it comes with 25 rows of 80 colour codes, one ASCII
// character per cell, from this legend (foreground on background, as the
// console numbers them; 16 + n is colour n blinking):
//
//   .  a blank on blue (1)             ,  a blank on black (0)
//   =  6 on 15: the board's grid       #  0 on 15: its numbers and black shadow
//   +  7 on 15: the strip's grey       t  0 on 7: title banner, numbers left by the cursor
//   w  0 on 11: a window, its text and its shadow
//   W  15 on 11: lists, chart page     H  15 on 13: the highlight bar
//   Y  14 on 11: yellow in a window    R  12 on 11: the picker's echo
//   S  26 on 11: "Same Bet?"
//   y  14 on 1: prompts and hints      b  15 on 1: bankroll line, chart strip
//   c  11 on 1: the clock line         A  26 on 1: "You won"
//   g  15 on 2: the strip's hint
//   h  0 on 13: board cursor           M  12 on 13: board cursor on a marked number
//   m  12 on 7: a marked number        *  28 on 7: a drawn number that was marked
//   x  14 on 7: a drawn number that was not
//   d  7 on 0: the console's own colours
//
// Only the background of a blank on blue or black shows, so such a blank is
// "." or "," whatever its foreground; every other cell needs its exact pair,
// and a pair outside the legend shows as "?".
using PictureRows = std::vector<std::string>;

// The screen against the picture, text and (when given) colours; on a mismatch
// the message holds the expected and the actual picture side by side.
::testing::AssertionResult MatchesPicture(const ScreenBuffer& screen, const PictureRows& text,
                                          const PictureRows& colors = {});

// The screen as the literal rows MatchesPicture takes, for writing a new picture.
PictureRows TextPicture(const ScreenBuffer& screen);
PictureRows ColorPicture(const ScreenBuffer& screen);

// Columns from..to (inclusive) of a row as UTF-8 text of their glyphs.
std::string RowText(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// One hex digit per cell for the foreground colour without its blink bit (see BlinkRow).
std::string ForegroundRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// One hex digit per cell for the background as stored (0-F).
std::string BackgroundRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// One character per cell: 'B' where the foreground blinks, '.' elsewhere.
std::string BlinkRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);

}  // namespace pickadoro::testing
