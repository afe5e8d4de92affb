// The framed window: frame, margins, shadow rule and the colours it leaves.
#include "screen/draw_window.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::FakePlatform;

// Draws windows on a fake platform's console and reads the frame, margins and shadow back from the
// screen. The fixture first clears the screen to 7 on 1, so background 1 marks cells the window
// left alone and B marks those it painted. The shadow rule is tested on consoles of its own, one
// for each case.
class DrawWindowTest : public ::testing::Test {
 protected:
  DrawWindowTest() {
    console_.SetViewport(1, 25);
    console_.SetColors(7, 1);
    console_.ClearScreen();
  }
  FakePlatform platform_;
  Console console_{platform_};
};

TEST_F(DrawWindowTest, MenuWindowWithItsShadow) {
  DrawWindow(console_, {9, 21, 16, 55}, Color::kBlack, Color::kLightCyan);
  // The window paints columns 20 to 56; the shadow falls on 57 and 58 and on row 17.
  const std::vector<std::string> want = {
      /* 8*/ "                                        ",
      /* 9*/ " ╔═════════════════════════════════╗    ",
      /*10*/ " ║                                 ║ ██ ",
      /*16*/ " ╚═════════════════════════════════╝ ██ ",
      /*17*/ "  █████████████████████████████████████ ",
      /*18*/ "                                        ",
  };
  const int rows[] = {8, 9, 10, 16, 17, 18};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(testing::RowText(console_.screen(), rows[i], 20, 59), want[i]) << "row " << rows[i];
  }
  // Columns 20 to 58 are B, the shadow's two included: a shadow cell keeps the window's background
  // and looks black only through its full block in foreground 0.
  EXPECT_EQ(BackgroundRow(console_.screen(), 12, 19, 59),
            "1BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB1");
  EXPECT_EQ(testing::ForegroundRow(console_.screen(), 12, 57, 58), "00");
  EXPECT_EQ(console_.foreground(), 0);
  EXPECT_EQ(console_.background(), 11);
}

TEST_F(DrawWindowTest, PlayAgainBoxHasNoShadow) {
  // The frame spans columns 2 to 14 and the margins are 1 and 15, so columns 16 and 17 keep the
  // old background.
  DrawWindow(console_, {1, 2, 4, 14}, Color::kBlack, Color::kLightCyan);
  EXPECT_EQ(testing::RowText(console_.screen(), 1, 1, 17), " ╔═══════════╗   ");
  EXPECT_EQ(testing::RowText(console_.screen(), 2, 1, 17), " ║           ║   ");
  EXPECT_EQ(testing::RowText(console_.screen(), 4, 1, 17), " ╚═══════════╝   ");
  EXPECT_EQ(testing::RowText(console_.screen(), 5, 1, 17), "                 ");
  EXPECT_EQ(BackgroundRow(console_.screen(), 3, 1, 17), "BBBBBBBBBBBBBBB11");
}

TEST_F(DrawWindowTest, ShadowRuleByTheLastInteriorRow) {
  // One formula fits these cases: a shadow needs max(top, bottom - 1) >= 6. {5, 7} gives 6 and has
  // one; {5, 6} gives 5 and has none.
  const struct {
    int top, bottom;
    bool shadow;
  } cases[] = {
      {1, 7, true}, {4, 6, false}, {5, 7, true}, {2, 20, true},  // three rows or more: bottom >= 7
      {6, 6, true}, {5, 5, false}, {6, 7, true}, {5, 6, false},  // one or two rows: top >= 6
  };
  for (const auto& c : cases) {
    // A fresh screen for each case, since cell (7, 11) holds shadow after {6, 6} and must not for
    // {5, 6}.
    FakePlatform platform;
    Console console(platform);
    console.SetViewport(1, 25);
    DrawWindow(console, {c.top, 10, c.bottom, 20}, Color::kBlack, Color::kLightCyan);
    // The bottom shadow starts one column right of the frame's left edge, here 10, so column 11 is
    // its first cell; 0xDB is the full block.
    bool shadow = console.screen().at(c.bottom + 1, 11).code == 0xDB;
    EXPECT_EQ(shadow, c.shadow) << c.top << ".." << c.bottom;
  }
}

}  // namespace
}  // namespace pickadoro
