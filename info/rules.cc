// The rules page: a few lines in the menu's window, then any key.
#include "info/rules.h"

#include <string_view>

#include "screen/facts.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

// The longest line has 49 characters and so ends in column 66, inside the rules window's right
// edge at 68.
constexpr int kTextColumn = 18;

// Rows 9 to 18; row 17 stays blank.
constexpr std::string_view kRows9To18[] = {
    "The Keno board consists of the numbers 1 to 80.",
    "You may select from 1 to 15 of these numbers.",
    "Next, your computer will randomly select 20",
    "numbers and light each one of them on the board",
    "as it does. The more you match, the more you win!",
    "The amount of your winnings depends on how much",
    "you've wagered, and the ratio of how many numbers",
    "you matched to the number you picked.",
    "",
    "Press any key to see the winnings chart.",
};

}  // namespace

void ShowRules(Console& console) {
  console.SetColors(Color::kYellow, kWindowBackground);
  console.MoveCursor(7, kTextColumn);
  console.WriteText("Keno is a simple and enjoyable game to play.", LineEnd::kYes);
  // The rows come from line ends alone: the heading is on 7, this blank on 8, and the ten lines of
  // the loop fall on 9 to 18. The window's bottom edge is row 20, so little can be added.
  console.WriteText("", LineEnd::kYes);
  for (std::string_view text : kRows9To18) {
    console.MoveCursor(kKeep, kTextColumn);
    console.WriteText(text, LineEnd::kYes);
  }
  // Which key it was does not matter; the menu goes on to the chart.
  console.Ask(ScreenKind::kRules, WaitsFor::kAnyKey);
  (void)WaitKey(console);
}

}  // namespace pickadoro
