// Screen lines several stages of a game share.
#include "game/game_lines.h"

#include "console/number_format.h"

namespace pickadoro {
namespace {

constexpr int kBankrollLabelRow = 10;
constexpr int kBankrollLabelColumn = 68;
constexpr int kBankrollColumn = 70;

}  // namespace

void BlankPromptRows(Console& console) {
  const std::string blanks(80, ' ');
  console.SetColors(kKeep, Color::kBlue);
  console.MoveCursor(2, 1);
  console.WriteText(blanks);
  console.MoveCursor(3, 1);
  console.WriteText(blanks, LineEnd::kYes);
}

void WriteDollars(Console& console, double amount, int column) {
  console.MoveCursor(kKeep, column);
  if (amount < 0) {
    // NumberText gives "-5"; the digits follow the "$".
    console.WriteText("-$" + NumberText(amount).substr(1) + " ");
    return;
  }
  console.WriteNumber(amount);
  // The number format leaves a blank where a minus would stand, and the "$" goes over it. The
  // cursor ends just after the "$", not after the amount, so a caller that writes on must move it
  // first.
  console.MoveCursor(kKeep, column);
  console.WriteText("$");
}

void WriteBankrollLine(Console& console, double bankroll) {
  console.SetColors(Color::kWhite, Color::kBlue);
  console.MoveCursor(kBankrollLabelRow, kBankrollLabelColumn);
  // The line end moves to row 11. WriteDollars sets only the column, so without it the amount
  // would land on the label.
  console.WriteText("You have", LineEnd::kYes);
  WriteDollars(console, bankroll, kBankrollColumn);
}

}  // namespace pickadoro
