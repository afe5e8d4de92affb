// What the real-program suites share: how the program starts, the terminal's colours, the menu.
#pragma once

#include <string>

#include "pty_terminal.h"

namespace pickadoro::e2e {

// Palette indices in the terminal's (ANSI) order; 8 to 15 are the bright ones.
inline constexpr int kBlack = 0;
inline constexpr int kRed = 1;
inline constexpr int kBrown = 3;
inline constexpr int kBlue = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kCyan = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightRed = 9;
inline constexpr int kYellow = 11;
inline constexpr int kWhite = 15;

inline const char* const kEntries[] = {"  Learn to Pickadoro   ", "      Pickadoro        ",
                                       "Pick real Keno numbers ", "        EXIT           "};

inline LaunchOptions Program() {
  LaunchOptions options;
  options.program = PICKADORO_BINARY;
  return options;
}

// Four columns holding a number in the number format (its blank sign position,
// the digits, a blank) over blanks: " 7  ", " 42 ".
inline std::string CellText(int n) { return " " + std::to_string(n) + (n < 10 ? "  " : " "); }

// Waits until the menu is up with the given entry (1-4) highlighted; top and
// left place the 80x25 screen in a larger terminal.
inline bool MenuShows(PtyTerminal& terminal, int highlighted, int top = 0, int left = 0,
                      std::chrono::milliseconds bound = kBound) {
  return terminal.WaitFor(
      [&] {
        for (int entry = 1; entry <= 4; ++entry) {
          int row = top + 10 + entry;
          if (terminal.Text(row, left + 27, 23) != kEntries[entry - 1]) return false;
          int background = terminal.Cell(row, left + 27).background;
          if (background != (entry == highlighted ? kMagenta : kCyan)) return false;
        }
        // The board's bottom shadow ends the last row drawn: a whole new screen has
        // arrived. (The screen's last cell tells nothing: a clear paints it blue first.)
        return terminal.Cell(top + 23, left + 66).text != " ";
      },
      bound);
}

}  // namespace pickadoro::e2e
