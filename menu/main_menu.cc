// The main menu: the board as a backdrop, four entries, and the screens they lead to.
#include "menu/main_menu.h"

#include <array>
#include <string_view>

#include "game/play_game.h"
#include "info/personal_numbers.h"
#include "info/rules.h"
#include "info/win_chart.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kEntryColumn = 27;
constexpr int kFirstRow = 11;
constexpr int kLastRow = 14;
constexpr Rect kMenuWindow{.top = 9, .left = 21, .bottom = 16, .right = 55};
constexpr Rect kRulesWindow{.top = 5, .left = 14, .bottom = 20, .right = 68};
// A chart page starts at row 6, column 15, with 14 lines of up to 53 characters. It fills rows 6
// to 19 and columns 15 to 67, just inside these edges.
constexpr Rect kChartWindow{.top = 5, .left = 12, .bottom = 20, .right = 69};

// Every entry is 23 characters, so a highlight always covers columns 27 to 49.
constexpr std::array<std::string_view, 4> kEntries = {
    kLearnEntry,
    "      Pickadoro        ",
    "Pick real Keno numbers ",
    "        EXIT           ",
};

// The highlighted entry lives in the cursor row; any row but 12 to 14 counts as entry 1.
int HighlightedRow(const Console& console) {
  int row = console.CursorRow();
  return (row >= 12 && row <= kLastRow) ? row : kFirstRow;
}

// The row must be 11 to 14, since it indexes kEntries unchecked: row 13 gives index 2. The line
// end leaves the cursor below the entry, so callers must place it afterwards.
void WriteEntry(Console& console, int row, Color background) {
  console.SetColors(kKeep, background);
  console.MoveCursor(row, kEntryColumn);
  console.WriteText(kEntries[static_cast<std::size_t>(row - kFirstRow)], LineEnd::kYes);
}

// Repaints the old entry, then the new one, and puts the cursor back on the new row. That last
// step is what stores the choice: going from 11 to 12, the writes end on row 13, which would
// otherwise read as the third entry.
void MoveHighlight(Console& console, int from, int to) {
  WriteEntry(console, from, kNormal);
  WriteEntry(console, to, kHighlight);
  console.EditNote().highlighted = to - kFirstRow;
  console.SetColors(kKeep, kNormal);
  console.MoveCursor(to, kKeep);
}

void DrawMenu(Console& console) {
  console.ClearScreen();
  DrawBoard(console);
  DrawWindow(console, kMenuWindow, Color::kBlack, kWindowBackground);
  console.SetColors(Color::kWhite, kHighlight);
  console.MoveCursor(kFirstRow, kEntryColumn);
  console.WriteText(kEntries[0], LineEnd::kYes);
  console.SetColors(kKeep, kNormal);
  for (int row = 12; row <= kLastRow; ++row) {
    console.MoveCursor(row, kEntryColumn);
    console.WriteText(kEntries[static_cast<std::size_t>(row - kFirstRow)], LineEnd::kYes);
  }
  // Writing the last entry left the cursor on row 15; row 11 makes the first entry the current
  // choice, in step with the highlight and the note.
  console.MoveCursor(kFirstRow, 1);
  ScreenNote& note = console.EditNote();
  note.entries.assign(kEntries.begin(), kEntries.end());
  note.highlighted = 0;
  note.list_row = kFirstRow;
  note.list_left = kMenuWindow.left;
  note.list_right = kMenuWindow.right;
  console.Ask(ScreenKind::kMenu, WaitsFor::kList);
}

// Polls until Enter; "q" leaves the program from any entry.
void ChooseEntry(Console& console) {
  for (;;) {
    const std::string key = WaitKey(console);
    if (key == "q") ExitProgram(console);
    if (IsUp(key)) {
      MenuUp(console);
    } else if (IsDown(key)) {
      MenuDown(console);
    } else if (key == keys::kEnter) {
      // Nothing is returned, as the cursor row already holds the choice for MainMenu to read.
      return;
    } else {
      console.PlayErrorTone();
    }
  }
}

// Draws the window for each page first, because ShowRules and ShowWinChart write only what goes
// inside it. The chart follows as soon as the rules page has its key.
void ShowRulesAndChart(Console& console) {
  console.SetColors(kKeep, Color::kBlue);
  console.ClearScreen();
  DrawWindow(console, kRulesWindow, Color::kBlack, kWindowBackground);
  ShowRules(console);
  console.SetColors(kKeep, Color::kBlue);
  console.ClearScreen();
  DrawWindow(console, kChartWindow, Color::kBlack, kWindowBackground);
  ShowWinChart(console);
}

}  // namespace

// Wraps from row 14 to row 11; MenuUp does the reverse.
void MenuDown(Console& console) {
  int row = HighlightedRow(console);
  MoveHighlight(console, row, row == kLastRow ? kFirstRow : row + 1);
}

void MenuUp(Console& console) {
  int row = HighlightedRow(console);
  MoveHighlight(console, row, row == kFirstRow ? kLastRow : row - 1);
}

void MainMenu(Console& console) {
  for (;;) {
    // Runs again after a screen returns, so the highlight starts over on the first entry.
    DrawMenu(console);
    ChooseEntry(console);
    // Read before ClearScreen, which could move the cursor and lose the choice.
    int row = console.CursorRow();
    console.ClearScreen();
    switch (row) {
      case 12:
        PlayGame(console);
        break;
      case 13:
        PickPersonalNumbers(console);
        break;
      case 14:
        // Needs no break, as ExitProgram does not return. The default below takes row 11 and any
        // other row, matching HighlightedRow.
        ExitProgram(console);
      default:
        ShowRulesAndChart(console);
        break;
    }
  }
}

// Clears to light grey on black first, because RunProgram keeps the screen as it stands once the
// thrown ProgramExit reaches it. Status 0 marks a normal end.
void ExitProgram(Console& console) {
  console.SetColors(Color::kLightGrey, Color::kBlack);
  console.ClearScreen();
  console.Exit(0);
}

}  // namespace pickadoro
