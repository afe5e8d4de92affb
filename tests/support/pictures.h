// Screen pictures for tests: rows of the buffer as text, and their colours as hex digits.
#pragma once

#include <string>
#include <vector>

#include "console/screen_buffer.h"

namespace pickadoro::testing {

// Columns from..to (inclusive) of a row as UTF-8 text of their glyphs.
std::string RowText(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// Rows first..last of the screen, each as RowText of columns from..to.
std::vector<std::string> Picture(const ScreenBuffer& screen, int first, int last, int from = 1,
                                 int to = kColumns);
// One hex digit per cell for the foreground colour without its blink bit (see BlinkRow).
std::string ForegroundRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// One hex digit per cell for the background as stored (0-F).
std::string BackgroundRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);
// One character per cell: 'B' where the foreground blinks, '.' elsewhere.
std::string BlinkRow(const ScreenBuffer& screen, int row, int from = 1, int to = kColumns);

}  // namespace pickadoro::testing
