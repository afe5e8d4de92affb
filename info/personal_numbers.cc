// The personal number picker: asks for a count, then draws that many distinct numbers.
#include "info/personal_numbers.h"

#include <cmath>
#include <string>

#include "console/number_format.h"
#include "screen/draw_window.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr std::string_view kNumberTone = "O1l40g";
constexpr int kEchoColumn = 63;

std::string WaitForKey(Console& console) {
  for (;;) {
    std::string key = console.PollKey();
    if (!key.empty()) return key;
  }
}

// Asks until the two keys typed read as a count from 1 to 15.
int AskPickCount(Console& console) {
  for (;;) {
    console.SetColors(0, 1);
    console.ClearScreen();
    DrawWindow(console, 6, 11, 15, 66, 0, 11);
    console.MoveCursor(8, 13);
    console.WriteText("Your computer will now select your own personal keno", LineEnd::kYes);
    console.MoveCursor(kKeep, 13);
    console.WriteText("numbers for you. These numbers are randomly selected", LineEnd::kYes);
    console.MoveCursor(kKeep, 13);
    console.WriteText("by your computer and are unique to you. Good Luck.", LineEnd::kYes);
    console.MoveCursor(12, 13);
    console.SetColors(14, kKeep);
    console.WriteText("Enter how many numbers you wish to pick? (1 - 15) ");

    std::string count_text = WaitForKey(console);
    console.SetColors(12, kKeep);
    console.WriteText(count_text);
    count_text += WaitForKey(console);
    // Enter as the first key has already ended the line: this goes to the row below.
    console.MoveCursor(kKeep, kEchoColumn);
    console.WriteText(count_text, LineEnd::kYes);
    WaitSeconds(console, 0);

    const double pick_count = NumberValue(count_text);
    if (pick_count >= 1 && pick_count <= 15) return static_cast<int>(pick_count);

    console.PlayErrorTone();
    console.SetColors(kKeep, 1);
    console.ClearScreen();
    DrawWindow(console, 9, 6, 11, 74, 0, 11);
    console.MoveCursor(10, 8);
    console.WriteText("You did not select a number between 1 and 15. Please try again!",
                      LineEnd::kYes);
    WaitSeconds(console, 5);
    console.SetColors(15, kKeep);
    console.ClearScreen();
  }
}

bool HoldsEntry(const std::string& entries, const std::string& entry) {
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (entries.compare(i, 2, entry) == 0) return true;
  }
  return false;
}

}  // namespace

void PickPersonalNumbers(Console& console) {
  const int n = AskPickCount(console);
  console.SetColors(kKeep, 1);
  console.ClearScreen();
  int column = 40 - 2 * n;
  DrawWindow(console, 11, column - 2, 13, column + 4 * n + 1, 0, 11);
  console.SetColors(14, kKeep);

  std::string personal_numbers;
  int shown_count = 0;
  // One more number is drawn than is shown: the pause before it is the
  // pause before the farewell.
  for (;;) {
    console.Reseed(console.TimeOfDay());
    const int candidate = static_cast<int>(std::floor(console.RandomFraction() * 80)) + 1;
    const std::string text = NumberText(candidate);
    const std::string entry = text.substr(text.size() - 2);
    if (HoldsEntry(personal_numbers, entry)) continue;
    personal_numbers += entry;
    console.MoveCursor(12, column);
    WaitSeconds(console, 1);
    ++shown_count;
    if (shown_count > n) break;
    console.PlayTune(kNumberTone);
    console.WriteNumber(candidate, LineEnd::kYes);
    column += 4;
  }

  console.MoveCursor(16, 35);
  console.SetColors(14, 1);
  console.WriteText("GOOD LUCK!!", LineEnd::kYes);
  console.SetViewport(1, 25);
  console.MoveCursor(25, 29);
  console.WriteText("Press Esc or Q to exit.");
  for (;;) {
    const std::string key = WaitForKey(console);
    if (key == keys::kEsc || key == "q" || key == "Q") return;
    console.PlayErrorTone();
  }
}

}  // namespace pickadoro
