// The personal number picker: asks for a count, then draws that many distinct numbers.
#include "info/personal_numbers.h"

#include <string>

#include "console/number_format.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/number_entries.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr std::string_view kNumberTone = "O1l40g";
// The question starts in column 13 and is 50 characters long, so the first key echoes in column
// 63. The joined text starts there too and covers that echo if the row is unchanged.
constexpr int kEchoColumn = 63;
constexpr int kNumbersRow = 12;
constexpr Rect kIntroWindow{.top = 6, .left = 11, .bottom = 15, .right = 66};
constexpr Rect kRefusalWindow{.top = 9, .left = 6, .bottom = 11, .right = 74};

// Asks until the two keys typed read as a count from 1 to 15.
int AskPickCount(Console& console) {
  for (;;) {
    console.SetColors(Color::kBlack, Color::kBlue);
    console.ClearScreen();
    DrawWindow(console, kIntroWindow, Color::kBlack, kWindowBackground);
    console.MoveCursor(8, 13);
    console.WriteText("Your computer will now select your own personal keno", LineEnd::kYes);
    console.MoveCursor(kKeep, 13);
    console.WriteText("numbers for you. These numbers are randomly selected", LineEnd::kYes);
    console.MoveCursor(kKeep, 13);
    console.WriteText("by your computer and are unique to you. Good Luck.", LineEnd::kYes);
    console.MoveCursor(12, 13);
    console.SetColors(Color::kYellow, kKeep);
    console.WriteText("Enter how many numbers you wish to pick? (1 - 15) ");
    console.Ask(ScreenKind::kPickCount, WaitsFor::kDigits);

    std::string count_text = WaitKey(console);
    console.SetColors(kEcho, kKeep);
    console.WriteText(count_text);
    count_text += WaitKey(console);
    // Enter as the first key has already ended the line: this goes to the row below.
    console.MoveCursor(kKeep, kEchoColumn);
    console.WriteText(count_text, LineEnd::kYes);
    WaitSeconds(console, 0);

    // The two keys are joined before conversion, so "1" then "5" is tested as 15. The range test
    // precedes the cast: a value below 1 is refused, not cut to 0, and the caller gets an int from
    // 1 to 15.
    const double pick_count = NumberValue(count_text);
    if (pick_count >= 1 && pick_count <= 15) return static_cast<int>(pick_count);

    console.PlayErrorTone();
    console.SetColors(kKeep, Color::kBlue);
    console.ClearScreen();
    DrawWindow(console, kRefusalWindow, Color::kBlack, kWindowBackground);
    console.MoveCursor(10, 8);
    console.WriteText("You did not select a number between 1 and 15. Please try again!",
                      LineEnd::kYes);
    console.Ask(ScreenKind::kPickRefused, WaitsFor::kNothing);
    WaitSeconds(console, 5);
    console.SetColors(Color::kWhite, kKeep);
    console.ClearScreen();
  }
}

}  // namespace

void PickPersonalNumbers(Console& console) {
  const int n = AskPickCount(console);
  console.SetColors(kKeep, Color::kBlue);
  console.ClearScreen();
  // Each number takes four columns, and the row stays centred. For n = 15 the numbers start in
  // column 10 and the window spans 8 to 71; for n = 1 they start in 38 and it spans 36 to 43.
  int column = 40 - 2 * n;
  const Rect window{.top = 11, .left = column - 2, .bottom = 13, .right = column + 4 * n + 1};
  DrawWindow(console, window, Color::kBlack, kWindowBackground);
  console.SetColors(Color::kYellow, kKeep);
  console.EditNote().personal_row = kNumbersRow;
  console.Ask(ScreenKind::kPersonalNumbers, WaitsFor::kNothing);

  // The only record of earlier draws handed to DrawNewNumber, so it must outlive a single pass for
  // the numbers to stay distinct.
  std::string personal_numbers;
  int shown_count = 0;
  // One more number is drawn than is shown: the pause before it is the
  // pause before the farewell.
  for (;;) {
    const int candidate = DrawNewNumber(console, personal_numbers);
    // Set again on each pass, because the line end after a number leaves row 12.
    console.MoveCursor(kNumbersRow, column);
    WaitSeconds(console, 1);
    ++shown_count;
    // The count is raised before this test: for n = 3 the fourth pass leaves here, its candidate
    // neither written nor added to the note.
    if (shown_count > n) break;
    console.PlayTune(kNumberTone);
    console.WriteNumber(candidate, LineEnd::kYes);
    console.EditNote().numbers.push_back(candidate);
    column += 4;
  }

  console.MoveCursor(kGoodLuck.row, kGoodLuck.col);
  console.SetColors(Color::kYellow, Color::kBlue);
  console.WriteText(kGoodLuck.text, LineEnd::kYes);
  // Takes in row 25 before the prompt goes there; the prompt has no line end, as no row lies below
  // it.
  console.SetViewport(1, 25);
  console.MoveCursor(25, 29);
  console.WriteText("Press Esc or Q to exit.");
  console.Ask(ScreenKind::kPersonalNumbers, WaitsFor::kExitKey);
  for (;;) {
    const std::string key = WaitKey(console);
    if (IsExitKey(key)) return;
    console.PlayErrorTone();
  }
}

}  // namespace pickadoro
