// Whole-screen pictures of the menu and the screens of its first entry: the rules page and the
// win chart's first and last pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/main_menu.h"
#include "support/fake_platform.h"
#include "support/files.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;
using testing::MatchesPicture;
using testing::OutOfScript;
using testing::PictureRows;
using testing::QuotedLines;

// Chart line k of the fixture: its number, then letters to the 53rd character.
std::string ChartLine(int k) {
  std::string line = "chart line " + std::to_string(k) + " ";
  // The length is tested before each letter is added, so the line ends at exactly 53 characters
  // with no space in the last column. After z the letters start again at a. The cast is needed
  // because c + 1 is an int.
  for (char c = 'a'; line.size() < 53; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) line += c;
  return line;
}

// The menu until the keys run out; the screen is what it last showed.
struct Menu {
  // Writes the chart file before a key is pressed. The members are declared at the end of the
  // struct but are built before this body runs, so the platform can take the file here.
  explicit Menu(int chart_lines) {
    std::vector<std::string> lines;
    // The extra place is for the short line that may follow the numbered ones.
    lines.reserve(static_cast<std::size_t>(chart_lines) + 1);
    for (int k = 0; k < chart_lines; ++k) lines.push_back(ChartLine(k));
    // A chart of fewer than 120 numbered lines gets one more item of five characters, which shows
    // how the viewer treats a line that doesn't fill its row. Menu(11) therefore makes a file of
    // 12 items, and Menu(120) one of exactly 120.
    if (chart_lines < 120) lines.push_back("short");
    platform.PutFile("wc.dat", QuotedLines(lines));
  }
  // Returns a reference, so the Menu has to outlive its use; the tests compare the picture within
  // the same statement. The checks inside are EXPECTs because an ASSERT can't be used in a
  // function that returns a value.
  const ScreenBuffer& Run(const std::vector<std::string>& keys) {
    platform.PressKeys(keys);
    // The menu and the screens below it keep asking for keys until the script is empty, and the
    // exception then passes through all of them. Leaving the program throws ProgramExit instead,
    // which fails this check.
    EXPECT_THROW(MainMenu(console), OutOfScript);
    // The exception alone doesn't say how far the script got. With no key left, the picture
    // belongs to the state after the last key.
    EXPECT_EQ(platform.keys_left(), 0u);
    // The screen as last handed to the platform, not the console's working buffer. Something drawn
    // but not yet presented would therefore be missing from the picture.
    return platform.last_presented();
  }
  // The order matters: the console is built on the platform, so the platform must come first. It
  // is also destroyed last.
  FakePlatform platform;
  Console console{platform};
};

// Takes the menu as it stands before a key is pressed, with its box over the board of 80 numbers
// and the first entry highlighted. The chart file is there but isn't opened.
TEST(MenuPictures, TheMenuOnTheBoard) {
  Menu menu(120);
  // 25 rows of 80 columns, counted from 1 in the row and column checks of the other tests. The
  // entries stand in rows 11 to 14 and columns 27 to 49, where HighlightedRow in the main menu's
  // tests looks for them. The solid blocks are shadows: the menu's box covers columns 20 to 56
  // with its margin, and its shadow in row 17 covers 22 to 58, two columns to the right and one
  // row below. Cells of the board under the box or its shadow are hidden, so 52 has lost its right
  // side.
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "            ╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗                 ",
      "            ║ 1  ║ 2  ║ 3  ║ 4  ║ 5  ║ 6  ║ 7  ║ 8  ║ 9  ║ 10 ║███              ",
      "            ╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣███              ",
      "            ║ 11 ║ 12 ║ 13 ║ 14 ║ 15 ║ 16 ║ 17 ║ 18 ║ 19 ║ 20 ║███              ",
      "            ╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣███              ",
      "            ║ 21 ║  ╔═════════════════════════════════╗  ║ 30 ║███              ",
      "            ╠════╬═ ║                                 ║ ██════╣███              ",
      "            ║ 31 ║  ║       Learn to Pickadoro        ║ ██ 40 ║███              ",
      "            ╚════╩═ ║           Pickadoro             ║ ██════╝███              ",
      "            ███████ ║     Pick real Keno numbers      ║ ██████████              ",
      "            ╔════╦═ ║             EXIT                ║ ██════╗███              ",
      "            ║ 41 ║  ║                                 ║ ██ 50 ║███              ",
      "            ╠════╬═ ╚═════════════════════════════════╝ ██════╣███              ",
      "            ║ 51 ║ 52█████████████████████████████████████ 60 ║███              ",
      "            ╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣███              ",
      "            ║ 61 ║ 62 ║ 63 ║ 64 ║ 65 ║ 66 ║ 67 ║ 68 ║ 69 ║ 70 ║███              ",
      "            ╠════╬════╬════╬════╬════╬════╬════╬════╬════╬════╣███              ",
      "            ║ 71 ║ 72 ║ 73 ║ 74 ║ 75 ║ 76 ║ 77 ║ 78 ║ 79 ║ 80 ║███              ",
      "            ╚════╩════╩════╩════╩════╩════╩════╩════╩════╩════╝███              ",
      "               ███████████████████████████████████████████████████              ",
      "                                                                                ",
      "                                                                                ",
  };
  // One mark for each cell of the text picture, in the same place, so a change to the layout has
  // to be made in both. H stands in the first entry's 23 columns of row 11, and the other three
  // entries have W there. On the board a number's marks take in the space before it: two cells for
  // 1 to 9, three from 10 on. The cells around them carry the mark of the frame.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "............===================================================.................",
      "............=##===##===##===##===##===##===##===##===##===###==###..............",
      "............===================================================###..............",
      "............=###==###==###==###==###==###==###==###==###==###==###..............",
      "............===================================================###..............",
      "............=###==#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww==###==###..............",
      "............=======wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww=====###..............",
      "............=###==#wwwwwwwHHHHHHHHHHHHHHHHHHHHHHHwwwwwwwww###==###..............",
      "............=======wwwwwwwWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwww=====###..............",
      "............+++++++wwwwwwwWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwww+++++###..............",
      "............=======wwwwwwwWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwww=====###..............",
      "............=###==#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww###==###..............",
      "............=======wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww=====###..............",
      "............=###==###wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww###==###..............",
      "............===================================================###..............",
      "............=###==###==###==###==###==###==###==###==###==###==###..............",
      "............===================================================###..............",
      "............=###==###==###==###==###==###==###==###==###==###==###..............",
      "............===================================================###..............",
      "...............###################################################..............",
      "................................................................................",
      "................................................................................",
  };
  // An empty script: the menu draws itself, asks for its first key and gets the exception.
  EXPECT_TRUE(MatchesPicture(menu.Run({}), text, colors));
}

// The rules are reached with Enter alone, because the menu starts with its first entry
// highlighted.
TEST(MenuPictures, TheRulesPage) {
  Menu menu(120);
  // The box has its frame in columns 14 to 68, which leaves 53 columns inside, and the text starts
  // in column 18. The longest lines have 49 characters and end one column before the frame. The
  // installation tests wait for the prompt at row 18, column 18, so moving it here means changing
  // them too. The shadow begins one row below the top of the box.
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "             ╔═════════════════════════════════════════════════════╗            ",
      "             ║                                                     ║ ██         ",
      "             ║   Keno is a simple and enjoyable game to play.      ║ ██         ",
      "             ║                                                     ║ ██         ",
      "             ║   The Keno board consists of the numbers 1 to 80.   ║ ██         ",
      "             ║   You may select from 1 to 15 of these numbers.     ║ ██         ",
      "             ║   Next, your computer will randomly select 20       ║ ██         ",
      "             ║   numbers and light each one of them on the board   ║ ██         ",
      "             ║   as it does. The more you match, the more you win! ║ ██         ",
      "             ║   The amount of your winnings depends on how much   ║ ██         ",
      "             ║   you've wagered, and the ratio of how many numbers ║ ██         ",
      "             ║   you matched to the number you picked.             ║ ██         ",
      "             ║                                                     ║ ██         ",
      "             ║   Press any key to see the winnings chart.          ║ ██         ",
      "             ║                                                     ║ ██         ",
      "             ╚═════════════════════════════════════════════════════╝ ██         ",
      "              █████████████████████████████████████████████████████████         ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
  };
  // The marks reach one column beyond the frame on each side, from 13 to 69 in row 5, because the
  // box has a margin of blank cells. From row 6 on they go to column 71, as the two columns of
  // shadow are included. The Y marks run through the spaces between the words, so each line of
  // text is one unbroken stretch from column 18 to its last character.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwwwwww.........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwwwwwwwwwwwww.........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "............wwwwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwwwwwwwwwwwwww.........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "..............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.........",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  // The rules page waits for a key after drawing. The script has none left, so this page is the
  // last one presented.
  EXPECT_TRUE(MatchesPicture(menu.Run({keys::kEnter}), text, colors));
}

// Follows the whole way from the menu to the chart and shows a chart that is shorter than its
// page, with the view at its top.
TEST(MenuPictures, TheChartsFirstPageAfterTheRules) {
  // Eleven numbered lines and the short one make 12 items for a page of 14 rows, which leaves two
  // rows empty. Two more items would fill the page, and the empty rows would no longer be tested.
  Menu menu(11);
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "           ╔════════════════════════════════════════════════════════╗           ",
      "           ║  chart line 0 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 1 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 2 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 3 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 4 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 5 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 6 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 7 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 8 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 9 abcdefghijklmnopqrstuvwxyzabcdefghijklmn ║ ██        ",
      "           ║  chart line 10 abcdefghijklmnopqrstuvwxyzabcdefghijklm ║ ██        ",
      "           ║  short                                                 ║ ██        ",
      "           ║                                                        ║ ██        ",
      "           ║                                                        ║ ██        ",
      "           ╚════════════════════════════════════════════════════════╝ ██        ",
      "            ████████████████████████████████████████████████████████████        ",
      "                                                                                ",
      "                        Use your arrow keys to scroll.                          ",
      "                           Press Esc or Q to exit.                              ",
      "                                                                                ",
  };
  // W marks the cells an item has written. A full line has 53 of them from column 15 on, but row
  // 17 has just five, for the word "short", and rows 18 and 19 have none: the rest of the row
  // keeps the mark of the box. In the hints the spaces between the words have the same mark as the
  // empty screen, unlike those in the text of the rules page.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "................................................................................",
      "........................yyy.yyyy.yyyyy.yyyy.yy.yyyyyyy..........................",
      "...........................yyyyy.yyy.yy.y.yy.yyyyy..............................",
      "................................................................................",
  };
  // Enter opens the rules and x, standing for any key, goes on to the chart. The viewer then asks
  // for a key of its own, which ends the script.
  EXPECT_TRUE(MatchesPicture(menu.Run({keys::kEnter, "x"}), text, colors));
}

// Scrolls a full chart to its end, where the last item has to stand in the bottom row of the page
// with no empty row after it.
TEST(MenuPictures, TheChartsLastPage) {
  // With 120 the constructor adds no short line, so the numbers run from 0 to 119 and the number
  // of Downs below can be worked out from them.
  Menu menu(120);
  std::vector<std::string> keys = {keys::kEnter, "x"};
  // 120 items less the 14 on a page is 106, the last view top. One Down fewer would show items 105
  // to 118. The insert appends 106 copies of the key after the two that lead to the chart.
  keys.insert(keys.end(), 106, keys::kDown);
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "           ╔════════════════════════════════════════════════════════╗           ",
      "           ║  chart line 106 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 107 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 108 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 109 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 110 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 111 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 112 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 113 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 114 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 115 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 116 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 117 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 118 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ║  chart line 119 abcdefghijklmnopqrstuvwxyzabcdefghijkl ║ ██        ",
      "           ╚════════════════════════════════════════════════════════╝ ██        ",
      "            ████████████████████████████████████████████████████████████        ",
      "                                                                                ",
      "                        Use your arrow keys to scroll.                          ",
      "                           Press Esc or Q to exit.                              ",
      "                                                                                ",
  };
  // Differs from the first page's colours in rows 17 to 19 alone: here all 14 rows carry W across
  // the full 53 columns, as no item is short and no row is empty. A viewer that scrolled past the
  // end would leave rows without W at the bottom.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWwwwww........",
      "..........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "............wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "................................................................................",
      "........................yyy.yyyy.yyyyy.yyyy.yy.yyyyyyy..........................",
      "...........................yyyyy.yyy.yy.y.yy.yyyyy..............................",
      "................................................................................",
  };
  // The script holds 108 keys: two to reach the chart and 106 to scroll it. The comparison sees
  // the page after the last of them, since Run checks that none is left.
  EXPECT_TRUE(MatchesPicture(menu.Run(keys), text, colors));
}

}  // namespace
}  // namespace pickadoro
