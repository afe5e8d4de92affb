// What the real-program suites share: how the program starts, the terminal's colours, the menu,
// the way into a game.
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

// A game from the menu: its prompts, and the keys that reach them.
inline constexpr const char* kBetPrompt = "Use your arrow keys to select how much money";
inline constexpr const char* kCountPrompt = "How many numbers to you wish to play?";
inline constexpr const char* kPickPrompt =
    "Use your arrow keys to highlght the number you wish to pick, then press";

inline void SendKeys(PtyTerminal& terminal, VTermKey key, int times) {
  for (int i = 0; i < times; ++i) terminal.SendKey(key);
}

// From the menu to bet selection, up to the bankroll line of a new game.
inline bool StartGame(PtyTerminal& terminal) {
  if (!MenuShows(terminal, 1)) return false;
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_ENTER);
  return terminal.WaitFor([&] {
    return terminal.Text(2, 16, 44) == kBetPrompt && terminal.Text(10, 68, 8) == "You have" &&
           terminal.Text(11, 70, 5) == "$500 ";
  });
}

// Bet selection to picking: the fast-draw key if asked, the stake so many rows
// below "NO BET", the spot count so many rows below 1 (negative: up, wrapping).
inline bool ChooseStakeAndCount(PtyTerminal& terminal, bool fast, int stake_downs,
                                int count_moves) {
  if (fast) terminal.Send("F");
  SendKeys(terminal, VTERM_KEY_DOWN, stake_downs);
  terminal.SendKey(VTERM_KEY_ENTER);
  if (!terminal.WaitForText(2, 20, kCountPrompt)) return false;
  SendKeys(terminal, count_moves < 0 ? VTERM_KEY_UP : VTERM_KEY_DOWN,
           count_moves < 0 ? -count_moves : count_moves);
  terminal.SendKey(VTERM_KEY_ENTER);
  return terminal.WaitForText(2, 5, kPickPrompt);
}

}  // namespace pickadoro::e2e
