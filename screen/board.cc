// The board screen and where each number stands on it.
#include "screen/board.h"

#include <string>

#include "console/number_format.h"

namespace pickadoro {
namespace {

constexpr char kFullBlock = '\xDB';
constexpr std::string_view kTitle = "PICKADORO   $50,000 MAXIMUM WIN";

// A grid line: its first character, nine times (four fill + a junction), four fill and the last.
std::string GridLine(char first, char fill, char junction, char last) {
  // The length is 1 + 9 * 5 + 4 + 1 = 51, which from column 13 reaches column 63.
  std::string line(1, first);
  for (int i = 0; i < 9; ++i) line += std::string(4, fill) + junction;
  return line + std::string(4, fill) + last;
}

struct GridLines {
  std::string top = GridLine(kFrameTopLeft, '\xCD', '\xCB', kFrameTopRight);
  std::string cell = GridLine('\xBA', ' ', '\xBA', '\xBA');
  std::string separator = GridLine('\xCC', '\xCD', '\xCE', '\xB9');
  std::string bottom = GridLine(kFrameBottomLeft, '\xCD', '\xCA', kFrameBottomRight);
};

// Nine lines from the current row: the top line, four cell lines with separators, the bottom line.
void DrawGridBlock(Console& console) {
  static const GridLines grid;
  const std::string* lines[] = {&grid.top,       &grid.cell,      &grid.separator,
                                &grid.cell,      &grid.separator, &grid.cell,
                                &grid.separator, &grid.cell,      &grid.bottom};
  for (const std::string* line : lines) {
    console.MoveCursor(kKeep, kBoardLeft);
    console.WriteText(*line, LineEnd::kYes);
  }
}

}  // namespace

void DrawBoard(Console& console) {
  console.SetViewport(1, 25);
  console.SetColors(kKeep, kScreenBackground);
  console.ClearScreen();
  console.EditNote().board = true;

  for (int first_row : {kUpperBlockTop, kLowerBlockTop}) {
    console.MoveCursor(first_row, kKeep);
    console.SetColors(Color::kBrown, Color::kWhite);
    DrawGridBlock(console);
  }

  console.SetColors(kUnmarked, kKeep);
  for (int n = 1; n <= kHighestNumber; ++n) {
    CellPosition cell = BoardCell(n);
    console.MoveCursor(cell.row, cell.col);
    console.WriteText(NumberText(n));
  }

  const std::string block(1, kFullBlock);
  console.MoveCursor(13, 13);
  console.SetColors(Color::kLightGrey, kKeep);
  console.WriteText(std::string(3, kFullBlock), LineEnd::kYes);
  for (int c = 16; c <= 66; ++c) {
    console.SetColors(Color::kLightGrey, kKeep);
    console.MoveCursor(13, c);
    console.WriteText(block);
    console.SetColors(Color::kBlack, kKeep);
    console.MoveCursor(23, c);
    console.WriteText(block);
  }
  for (int r = 5; r <= 22; ++r) {
    console.MoveCursor(r, 64);
    console.WriteText(std::string(3, kFullBlock), LineEnd::kYes);
  }

  // The title on the board's own background: read as part of the board, not as a text.
  console.SetColors(Color::kBlack, kBoardBackground);
  console.MoveCursor(13, 23);
  console.WriteText(kTitle, LineEnd::kYes);
}

}  // namespace pickadoro
