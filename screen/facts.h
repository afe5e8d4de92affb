// What the screens mean, written once: where the board's numbers and frame stand, the colours
// that tell a mark, a hit, a miss, the highlight, a window and a typed answer, and the fixed
// texts of a screen. The screens are drawn with these and say what they drew in their note
// (console/screen_note.h); the browser page takes the board's places and the backgrounds it
// reads text with from here too, which web/page_tables.cc prints for it while the page is built.
#pragma once

#include <string_view>

#include "console/palette.h"

namespace pickadoro {

// The board: 80 numbers in two blocks of four rows of ten, a round draws 20 of them.
inline constexpr int kHighestNumber = 80;
inline constexpr int kDrawnNumbers = 20;

// The board's frame: two blocks of nine lines between these columns, from these rows, each
// block four rows of ten cells of four columns, the cells' rows two apart.
inline constexpr int kBoardLeft = 13;
inline constexpr int kBoardCellWidth = 4;  // a blank, then the number's text
inline constexpr int kBoardRight = kBoardLeft + 10 * (kBoardCellWidth + 1);
inline constexpr int kUpperBlockTop = 4;   // numbers 1 to 40
inline constexpr int kLowerBlockTop = 14;  // numbers 41 to 80, under the title strip
inline constexpr int kBlockLines = 9;
inline constexpr int kBoardBottom = kLowerBlockTop + kBlockLines - 1;

struct CellPosition {
  int row;
  int col;  // the blank that leads the number's text
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Where number n (1 to 80) stands on the board.
constexpr CellPosition BoardCell(int n) {
  const int block_top = n > 40 ? kLowerBlockTop : kUpperBlockTop;
  return {block_top + 1 + 2 * ((n - 1) / 10 % 4),
          kBoardLeft + 1 + (kBoardCellWidth + 1) * ((n - 1) % 10)};
}

// The frame's corner characters (code page 437).
inline constexpr char kFrameTopLeft = '\xC9';
inline constexpr char kFrameTopRight = '\xBB';
inline constexpr char kFrameBottomLeft = '\xC8';
inline constexpr char kFrameBottomRight = '\xBC';

// The colours that mean something. Backgrounds show as their value mod 8.
inline constexpr Color kScreenBackground = Color::kBlue;       // the board screen around the board
inline constexpr Color kWindowBackground = Color::kLightCyan;  // every window's
inline constexpr Color kBoardBackground = Color::kLightGrey;
inline constexpr Color kMarked = Color::kLightRed;  // a number marked, on the board
inline constexpr Color kUnmarked = Color::kBlack;
inline constexpr ColorSetting kHit = Blinking(Color::kLightRed);  // a drawn number marked
inline constexpr Color kMiss = Color::kYellow;                    // a drawn number not marked
// The lists (the main menu, the stake list, the count list) and the board's cursor: the
// highlighted entry's background, held on the cursor's row, and every other entry's.
inline constexpr Color kHighlight = Color::kLightMagenta;
inline constexpr Color kNormal = Color::kLightCyan;
inline constexpr Color kChartLine = Color::kWhite;  // the chart viewer's lines
inline constexpr Color kClock = Color::kLightCyan;  // the clock line beside the Y/N prompts
inline constexpr Color kEcho = Color::kLightRed;    // the keys typed in answer, as written back

// A text a screen always writes at one place.
struct PlacedText {
  int row;
  int col;
  std::string_view text;
};
inline constexpr PlacedText kPlayAgain{2, 3, "Play Again?"};
inline constexpr PlacedText kSameBet{2, 3, " Same Bet? "};  // over "Play Again?"
inline constexpr PlacedText kYouWon{13, 68, "You won"};
inline constexpr PlacedText kGoodLuck{16, 35, "GOOD LUCK!!"};
// The main menu's first entry.
inline constexpr std::string_view kLearnEntry = "  Learn to Pickadoro   ";

}  // namespace pickadoro
