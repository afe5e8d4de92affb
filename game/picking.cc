// Picking: the board cursor over the 80 numbers, marking until the spot count is reached.
#include <optional>
#include <string>

#include "game/game_lines.h"
#include "game/stages.h"
#include "screen/board.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kFirstColumn = BoardCell(1).col;
constexpr int kLastColumn = BoardCell(10).col;
constexpr int kTopRow = BoardCell(1).row;
constexpr int kBottomRow = BoardCell(kHighestNumber).row;
constexpr int kUpperHalfLastRow = BoardCell(40).row;
constexpr int kLowerHalfFirstRow = BoardCell(41).row;
constexpr Color kUnderCursor = kHighlight;

// The board cursor: the number under it and its cell's first column. Its row
// is the console cursor's row.
struct BoardCursor {
  int number = 1;
  int column = kFirstColumn;
};

// Four blanks, then the number in the number format, from the cell's first column.
void WriteCell(Console& console, int row, int column, int n) {
  console.MoveCursor(row, column);
  console.WriteText("    ");
  console.MoveCursor(kKeep, column);
  console.WriteNumber(n);
}

void ShowCell(Console& console, const GameValues& values, int row, int column, int n,
              Color background) {
  const bool marked = HasEntry(values.picks, NumberEntry(n));
  console.SetColors(marked ? kMarked : kUnmarked, background);
  WriteCell(console, row, column, n);
}

void WritePickingPrompt(Console& console) {
  console.SetColors(Color::kYellow, Color::kBlue);
  console.MoveCursor(2, 5);
  console.WriteText("Use your arrow keys to highlght the number you wish to pick, then press",
                    LineEnd::kYes);
  console.MoveCursor(kKeep, 5);
  console.WriteText("enter. Repeat until you have marked all of your numbers.", LineEnd::kYes);
  console.SetColors(kUnmarked, kUnderCursor);
  console.MoveCursor(kTopRow, kFirstColumn);
  console.WriteText(" 1  ");
}

// Where a key moves the board cursor: the new cell's row and the change of number.
struct Step {
  int row;
  int delta;
};

// The move for one key, or none where the board ends: nothing wraps, nothing sounds.
std::optional<Step> MoveFor(const std::string& key, int row, int column) {
  if (key == keys::kUp && row != kTopRow) {
    return Step{row == kLowerHalfFirstRow ? kUpperHalfLastRow : row - 2, -10};
  }
  if (key == keys::kDown && row != kBottomRow) {
    return Step{row == kUpperHalfLastRow ? kLowerHalfFirstRow : row + 2, 10};
  }
  if (key == keys::kRight && column < kLastColumn) return Step{row, 1};
  if (key == keys::kLeft && column > kFirstColumn) return Step{row, -1};
  return std::nullopt;
}

void MoveBoardCursor(Console& console, const GameValues& values, BoardCursor& cursor, int row,
                     Step step) {
  ShowCell(console, values, row, cursor.column, cursor.number, kBoardBackground);
  cursor.number += step.delta;
  cursor.column = BoardCell(cursor.number).col;
  ShowCell(console, values, step.row, cursor.column, cursor.number, kUnderCursor);
  console.EditNote().cursor = cursor.number;
}

// Marks the number under the cursor; true when the spot count is reached.
bool Mark(Console& console, GameValues& values, const BoardCursor& cursor, int row) {
  const std::string entry = NumberEntry(cursor.number);
  if (HasEntry(values.picks, entry)) {
    console.PlayErrorTone();
    return false;
  }
  console.SetColors(kMarked, kUnderCursor);
  console.MoveCursor(row, cursor.column);
  console.WriteNumber(cursor.number);
  values.picks += entry;
  ++values.mark_count;
  console.EditNote().marked.push_back(cursor.number);
  if (values.mark_count != values.spot_count) return false;
  console.SetColors(kMarked, kBoardBackground);
  WriteCell(console, row, cursor.column, cursor.number);
  return true;
}

}  // namespace

void PickNumbers(Console& console, GameValues& values) {
  DrawBoard(console);
  WritePickingPrompt(console);
  BoardCursor cursor;
  values.picks.clear();
  values.mark_count = 0;
  ScreenNote& note = console.EditNote();
  note.cursor = cursor.number;
  note.spots = values.spot_count;
  ++note.round;
  console.Ask(ScreenKind::kMarking, WaitsFor::kBoard);
  for (;;) {
    const std::string key = WaitKey(console);
    const int row = console.CursorRow();
    if (key == keys::kEnter) {
      if (Mark(console, values, cursor, row)) break;
      continue;
    }
    if (std::optional<Step> step = MoveFor(key, row, cursor.column)) {
      MoveBoardCursor(console, values, cursor, row, *step);
    }
  }
  // The last mark took the cursor's place.
  console.EditNote().cursor = 0;
  BlankPromptRows(console);
  values.bankroll -= values.bet;
  WriteBankrollLine(console, values.bankroll);
}

}  // namespace pickadoro
