// Bet selection: the stake window over a fresh board, and the fast-draw key.
#include <cstddef>
#include <string>

#include "game/game_lines.h"
#include "game/stages.h"
#include "game/stakes.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

// Row kFirstRow holds "NO BET", the rows below it the stakes.
constexpr int kFirstRow = 11;
constexpr int kLastRow = kFirstRow + static_cast<int>(kStakes.size());
constexpr int kTextColumn = 34;
constexpr int kBarColumn = 33;
constexpr Rect kStakeWindow{.top = kFirstRow - 1, .left = 32, .bottom = kLastRow + 1, .right = 42};
// The bar a move writes: the window's full interior width.
constexpr std::size_t kBarWidth = kStakeWindow.right - kStakeWindow.left - 1;

int StakeIndex(int row) { return row < kFirstRow || row > kLastRow ? 0 : row - kFirstRow; }

// The entry on row kFirstRow + index: "NO BET", "$1.00", ...
std::string EntryText(int index) {
  return index == 0 ? "NO BET" : StakeText(kStakes[static_cast<std::size_t>(index - 1)]);
}

double StakeDollars(int index) {
  return index == 0 ? 0 : kStakes[static_cast<std::size_t>(index - 1)];
}

std::string StakeBar(int index) {
  std::string bar = " " + EntryText(index);
  bar.resize(kBarWidth, ' ');
  return bar;
}

void DrawStakeWindow(Console& console, double bankroll) {
  DrawBoard(console);
  DrawWindow(console, kStakeWindow, Color::kBlack, kWindowBackground);
  console.SetColors(Color::kYellow, Color::kBlue);
  console.MoveCursor(2, 16);
  console.WriteText("Use your arrow keys to select how much money", LineEnd::kYes);
  console.MoveCursor(kKeep, 16);
  console.WriteText("you would like to bet, then press enter.", LineEnd::kYes);
  console.SetColors(Color::kWhite, kHighlight);
  console.MoveCursor(kFirstRow, kBarColumn);
  console.WriteText(std::string(kBarWidth, ' '), LineEnd::kYes);
  console.MoveCursor(kFirstRow, kTextColumn);
  console.WriteText(EntryText(0), LineEnd::kYes);
  console.SetColors(kKeep, kNormal);
  for (int i = 1; i <= kLastRow - kFirstRow; ++i) {
    console.MoveCursor(kKeep, kTextColumn);
    console.WriteText(EntryText(i), LineEnd::kYes);
  }
  WriteBankrollLine(console, bankroll);
  console.MoveCursor(kFirstRow, kBarColumn);
  ScreenNote& note = console.EditNote();
  note.entries.clear();
  for (int i = 0; i <= kLastRow - kFirstRow; ++i) note.entries.push_back(EntryText(i));
  note.highlighted = 0;
  note.list_row = kFirstRow;
  note.list_left = kStakeWindow.left;
  note.list_right = kStakeWindow.right;
  console.Ask(ScreenKind::kStakes, WaitsFor::kList);
}

// The bar moves from row from to row to and the cursor stays on row to.
void MoveStakeBar(Console& console, int from, int to) {
  console.SetColors(kKeep, kNormal);
  console.MoveCursor(from, kBarColumn);
  console.WriteText(StakeBar(StakeIndex(from)), LineEnd::kYes);
  console.SetColors(kKeep, kHighlight);
  console.MoveCursor(to, kBarColumn);
  console.WriteText(StakeBar(StakeIndex(to)));
  console.EditNote().highlighted = StakeIndex(to);
}

}  // namespace

void SelectBet(Console& console, GameValues& values) {
  values.win_chart.clear();
  DrawStakeWindow(console, values.bankroll);
  for (;;) {
    const std::string key = WaitKey(console);
    // The fast-draw key is not a move: it goes on to the tests below and is refused.
    if (key == kFastDrawKey) values.draw_delay = 0;
    const int row = console.CursorRow();
    if (IsUp(key)) {
      MoveStakeBar(console, row, row == kFirstRow ? kLastRow : row - 1);
    } else if (IsDown(key)) {
      MoveStakeBar(console, row, row == kLastRow ? kFirstRow : row + 1);
    } else if (key == keys::kEnter) {
      values.bet = StakeDollars(StakeIndex(row));
      return;
    } else {
      console.PlayErrorTone();
    }
  }
}

}  // namespace pickadoro
