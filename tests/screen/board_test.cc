// The board screen and BoardCell.
#include "screen/board.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::FakePlatform;
using testing::ForegroundRow;
using testing::RowText;

// Pins down where numbers sit on the board and what DrawBoard paints there. The mapping from
// number to cell is tested alone; the drawing goes through a Console on a fake platform and is
// read back from its screen, glyphs and colours separately. The two meet in 7 and 47: the mapping
// puts both in column 44, and the drawn rows show their cells starting there.
TEST(BoardCell, RowsSkipTheTitleStrip) {
  // Columns step by 5 from 14 and rows by 2 from 5, so 11 is at {7, 14}. The same step would put
  // 41 in row 13, where the title is, so the lower half starts at row 15.
  const struct {
    int n;
    CellPosition at;
  } cases[] = {{1, {5, 14}},   {10, {5, 59}},  {11, {7, 14}},  {40, {11, 59}},
               {41, {15, 14}}, {47, {15, 44}}, {80, {21, 59}}, {7, {5, 44}}};
  for (const auto& c : cases) EXPECT_EQ(BoardCell(c.n), c.at) << c.n;
}

// The console is built from platform_, so platform_ has to stay declared first: members are
// initialised in declaration order.
class DrawBoardTest : public ::testing::Test {
 protected:
  FakePlatform platform_;
  Console console_{platform_};
};

TEST_F(DrawBoardTest, Picture) {
  // A dirty screen and a narrow viewport before.
  console_.SetViewport(1, 25);
  console_.SetColors(14, 4);
  console_.ClearScreen();
  console_.WriteText("junk everywhere");
  // Rows 1 and 25 lie outside this viewport and hold background 4, so finding 1 there later shows
  // that the drawing is not confined to the caller's viewport.
  console_.SetViewport(3, 10);
  DrawBoard(console_);
  const auto& s = console_.screen();
  const std::vector<std::string> want = {
      /* 3*/ "                                                                                ",
      /* 4*/ "            ╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗                 ",
      /* 5*/ "            ║ 1  ║ 2  ║ 3  ║ 4  ║ 5  ║ 6  ║ 7  ║ 8  ║ 9  ║ 10 ║███              ",
      /* 6*/ "            ╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣███              ",
      /*11*/ "            ║ 31 ║ 32 ║ 33 ║ 34 ║ 35 ║ 36 ║ 37 ║ 38 ║ 39 ║ 40 ║███              ",
      /*12*/ "            ╚════╩════╩════╩════╩════╩════╩════╩════╩════╩════╝███              ",
      /*13*/ "            ██████████PICKADORO   $50,000 MAXIMUM WIN█████████████              ",
      /*14*/ "            ╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗███              ",
      /*21*/ "            ║ 71 ║ 72 ║ 73 ║ 74 ║ 75 ║ 76 ║ 77 ║ 78 ║ 79 ║ 80 ║███              ",
      /*22*/ "            ╚════╩════╩════╩════╩════╩════╩════╩════╩════╩════╝███              ",
      /*23*/ "               ███████████████████████████████████████████████████              ",
      /*24*/ "                                                                                ",
  };
  // Pairs with want by index, so a row added to one must be added to the other.
  const int rows[] = {3, 4, 5, 6, 11, 12, 13, 14, 21, 22, 23, 24};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(RowText(s, rows[i]), want[i]) << "row " << rows[i];
  }
  // Colours: lines 6 on 15, numbers (with their leading blank) 0 on 15, grey blocks and the title 0
  // on 7, black shadow.
  EXPECT_EQ(ForegroundRow(s, 5, 13, 20), "60066600");
  EXPECT_EQ(BackgroundRow(s, 5, 12, 67), "1" + std::string(54, 'F') + "1");
  // The text of row 13 cannot tell grey blocks from the shadow, as both are full blocks. The
  // foreground can: 7 in columns 13 to 22 and 54 to 63, 0 in the shadow's 64 to 66.
  EXPECT_EQ(ForegroundRow(s, 13, 13, 66),
            std::string(10, '7') + std::string(31, '0') + std::string(10, '7') + "000");
  EXPECT_EQ(BackgroundRow(s, 13, 22, 54), "F" + std::string(31, '7') + "F");
  EXPECT_EQ(ForegroundRow(s, 23, 16, 66), std::string(51, '0'));
  EXPECT_EQ(BackgroundRow(s, 25, 1, 80), std::string(80, '1'));
  EXPECT_EQ(BackgroundRow(s, 1, 1, 80), std::string(80, '1'));
  // What it leaves behind.
  EXPECT_EQ(console_.viewport_top(), 1);
  EXPECT_EQ(console_.viewport_bottom(), 25);
  EXPECT_EQ(console_.foreground(), 0);
  EXPECT_EQ(console_.background(), 7);
  EXPECT_EQ(console_.cursor_row(), 14);
  EXPECT_EQ(console_.cursor_col(), 1);
}

TEST_F(DrawBoardTest, OneAndTwoDigitNumbersLeaveTheLastColumnBlank) {
  DrawBoard(console_);
  EXPECT_EQ(RowText(console_.screen(), 5, 43, 48), "║ 7  ║");
  EXPECT_EQ(RowText(console_.screen(), 15, 43, 48), "║ 47 ║");
}

}  // namespace
}  // namespace pickadoro
