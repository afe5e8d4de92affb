// Screen lines several stages of a game share.
#include "game/game_lines.h"

#include "console/number_format.h"

namespace pickadoro {
namespace {

constexpr int kBankrollLabelRow = 10;
constexpr int kBankrollLabelColumn = 68;
constexpr int kBankrollColumn = 70;
constexpr int kClockRow = 3;
constexpr int kClockColumn = 29;
constexpr double kClockRefreshSeconds = 5;

}  // namespace

void BlankPromptRows(Console& console) {
  const std::string blanks(80, ' ');
  console.SetColors(kKeep, 1);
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
  console.MoveCursor(kKeep, column);
  console.WriteText("$");
}

void WriteBankrollLine(Console& console, double bankroll) {
  console.SetColors(15, 1);
  console.MoveCursor(kBankrollLabelRow, kBankrollLabelColumn);
  console.WriteText("You have", LineEnd::kYes);
  WriteDollars(console, bankroll, kBankrollColumn);
}

std::string ClockLine(Console& console) {
  const std::string time = console.TimeText();
  const std::string date = console.DateText();
  int hour = static_cast<int>(NumberValue(time));
  const std::string minutes = time.substr(2, 3);
  const char* suffix = hour < 12 ? " AM" : " PM";
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  return date + NumberText(hour) + minutes + suffix;
}

void WriteClockLine(Console& console) {
  console.SetColors(11, 1);
  console.MoveCursor(kClockRow, kClockColumn);
  console.WriteText(ClockLine(console));
  console.WriteText("   ", LineEnd::kYes);
}

void RefreshClock(Console& console, double& reference) {
  const double now = console.Elapsed();
  if (now - reference > kClockRefreshSeconds) {
    reference = now;
    WriteClockLine(console);
    console.SetColors(15, 1);
  }
  // Until the next refresh is due only a key can change anything.
  console.WakeAt(reference + kClockRefreshSeconds);
}

}  // namespace pickadoro
