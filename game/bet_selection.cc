// Bet selection: the stake window over a fresh board, and the fast-draw key.
#include <array>
#include <string_view>

#include "game/game_lines.h"
#include "game/stages.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kFirstRow = 11;  // "NO BET"
constexpr int kLastRow = 14;   // "$10.00"
constexpr int kTextColumn = 34;
constexpr int kBarColumn = 33;
constexpr Rect kStakeWindow{.top = 10, .left = 32, .bottom = 15, .right = 42};

struct Stake {
  std::string_view text;  // as the window is built
  std::string_view bar;   // as a move writes it: the window's full interior width
  double dollars;
};

// Row kFirstRow + i holds kStakes[i].
constexpr std::array<Stake, 4> kStakes = {{
    {"NO BET", " NO BET  ", 0},
    {"$1.00", " $1.00   ", 1},
    {"$5.00", " $5.00   ", 5},
    {"$10.00", " $10.00  ", 10},
}};

const Stake& StakeOnRow(int row) {
  if (row < kFirstRow || row > kLastRow) row = kFirstRow;
  return kStakes[static_cast<std::size_t>(row - kFirstRow)];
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
  console.WriteText(std::string(9, ' '), LineEnd::kYes);
  console.MoveCursor(kFirstRow, kTextColumn);
  console.WriteText(kStakes[0].text, LineEnd::kYes);
  console.SetColors(kKeep, kNormal);
  for (std::size_t i = 1; i < kStakes.size(); ++i) {
    console.MoveCursor(kKeep, kTextColumn);
    console.WriteText(kStakes[i].text, LineEnd::kYes);
  }
  WriteBankrollLine(console, bankroll);
  console.MoveCursor(kFirstRow, kBarColumn);
}

// The bar moves from row from to row to and the cursor stays on row to.
void MoveStakeBar(Console& console, int from, int to) {
  console.SetColors(kKeep, kNormal);
  console.MoveCursor(from, kBarColumn);
  console.WriteText(StakeOnRow(from).bar, LineEnd::kYes);
  console.SetColors(kKeep, kHighlight);
  console.MoveCursor(to, kBarColumn);
  console.WriteText(StakeOnRow(to).bar);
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
      values.bet = StakeOnRow(row).dollars;
      return;
    } else {
      console.PlayErrorTone();
    }
  }
}

}  // namespace pickadoro
