// Spot count selection: the counts 1 to 15 in a narrow window, the highlight held in the cursor
// row.
#include <string>

#include "game/stages.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/number_entries.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kFirstRow = 5;  // count 1; row r holds count r - 4
constexpr int kLastRow = 19;  // count 15
constexpr int kBarColumn = 35;
constexpr int kNumberColumn = 36;  // the sign position of a count written in the number format
constexpr int kDigitColumn = 37;
constexpr Rect kCountWindow{.top = 4, .left = 34, .bottom = 20, .right = 40};

// Fifteen two-character entries, counts 1 to 8 and 9 to 15 joined.
const std::string kCountList = std::string(" 1 2 3 4 5 6 7 8") + " 9101112131415";

void DrawCountWindow(Console& console) {
  DrawBoard(console);
  DrawWindow(console, kCountWindow, Color::kBlack, kWindowBackground);
}

void WriteCountList(Console& console) {
  console.SetColors(Color::kYellow, Color::kBlue);
  console.MoveCursor(2, 20);
  console.WriteText("How many numbers to you wish to play?", LineEnd::kYes);
  console.SetColors(Color::kWhite, kNormal);
  for (int i = 1; i <= 15; ++i) {
    const int row = 4 + i;
    // Two-digit entries start a column further right, so every count's digits begin in column 37.
    console.MoveCursor(row, row > 13 ? kDigitColumn : kNumberColumn);
    console.WriteText(EntryAt(kCountList, static_cast<std::size_t>(i - 1)), LineEnd::kYes);
  }
  console.SetColors(kKeep, kHighlight);
  console.MoveCursor(kFirstRow, kBarColumn);
  console.WriteText("     ", LineEnd::kYes);
  console.MoveCursor(kFirstRow, kNumberColumn);
  console.WriteText(" 1", LineEnd::kYes);
  console.MoveCursor(kFirstRow, kKeep);
  ScreenNote& note = console.EditNote();
  note.entries.clear();
  for (int i = 1; i <= 15; ++i) note.entries.push_back(std::to_string(i));
  note.highlighted = 0;
  note.list_row = kFirstRow;
  note.list_left = kCountWindow.left;
  note.list_right = kCountWindow.right;
  console.Ask(ScreenKind::kCounts, WaitsFor::kList);
}

// The highlight's note follows the bar to the row.
void NoteHighlight(Console& console, int row) { console.EditNote().highlighted = row - kFirstRow; }

// One row of the bar, ending with a line end onto the row below.
void WriteBarRow(Console& console, int count, Color background) {
  console.SetColors(kKeep, background);
  console.WriteText("     ");
  console.MoveCursor(kKeep, kNumberColumn);
  console.WriteNumber(count, LineEnd::kYes);
}

void StepDown(Console& console, int row) {
  console.MoveCursor(row, kBarColumn);
  WriteBarRow(console, row - 4, kNormal);
  console.MoveCursor(kKeep, kBarColumn);
  WriteBarRow(console, row - 3, kHighlight);
  console.MoveCursor(console.CursorRow() - 1, kKeep);
  NoteHighlight(console, row + 1);
}

void StepUp(Console& console, int row) {
  console.MoveCursor(row, kBarColumn);
  WriteBarRow(console, row - 4, kNormal);
  console.MoveCursor(console.CursorRow() - 2, kBarColumn);
  WriteBarRow(console, row - 5, kHighlight);
  console.MoveCursor(console.CursorRow() - 1, kKeep);
  NoteHighlight(console, row - 1);
}

// A wrap writes without line ends, so the cursor stays on the row it reaches.
void Wrap(Console& console, int from, int to) {
  console.SetColors(kKeep, kNormal);
  console.MoveCursor(from, kBarColumn);
  console.WriteText("     ");
  console.MoveCursor(kKeep, kDigitColumn);
  console.WriteText(std::to_string(from - 4));
  console.SetColors(kKeep, kHighlight);
  console.MoveCursor(to, kBarColumn);
  console.WriteText("     ");
  console.MoveCursor(kKeep, kDigitColumn);
  console.WriteText(std::to_string(to - 4));
  NoteHighlight(console, to);
}

}  // namespace

void SelectSpotCount(Console& console, GameValues& values) {
  DrawCountWindow(console);
  values.catch_count = 0;
  values.win_amount = 0;
  WriteCountList(console);
  for (;;) {
    const std::string key = WaitKey(console);
    const int row = console.CursorRow();
    if (IsUp(key)) {
      if (row == kFirstRow) {
        Wrap(console, kFirstRow, kLastRow);
      } else {
        StepUp(console, row);
      }
    } else if (IsDown(key)) {
      if (row == kLastRow) {
        Wrap(console, kLastRow, kFirstRow);
      } else {
        StepDown(console, row);
      }
    } else if (key == keys::kEnter) {
      values.spot_count = row - 4;
      return;
    } else {
      console.PlayErrorTone();
    }
  }
}

}  // namespace pickadoro
