// What each screen says it is and waits for, beside its cells: the note at each wait for a
// table of key scripts, and, through whole games, every note against the cells it came with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "menu/main_menu.h"
#include "screen/facts.h"
#include "support/fake_platform.h"
#include "support/files.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;
using testing::OutOfScript;

// A game; the fast-draw key; $5.00; five spots: the board to mark.
const std::vector<std::string> kToTheBoard = {keys::kDown, keys::kEnter, "F",         keys::kDown,
                                              keys::kDown, keys::kEnter, keys::kDown, keys::kDown,
                                              keys::kDown, keys::kDown,  keys::kEnter};

// Takes the first script by value, so the shared constants stay untouched and calls can nest. The
// script for "Same Bet?" is 11 keys to the board, 9 to mark it and one answer, 21 in all.
std::vector<std::string> Joined(std::vector<std::string> keys,
                                const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The five numbers 1 to 5 marked along the board's top row.
const std::vector<std::string> kFiveMarks = {keys::kEnter, keys::kRight, keys::kEnter,
                                             keys::kRight, keys::kEnter, keys::kRight,
                                             keys::kEnter, keys::kRight, keys::kEnter};

// Runs the menu on the keys until the script ends, with the chart when asked. Keys come a
// typing gap apart; "+S" in the script waits S seconds more before the next.
void RunScript(FakePlatform& platform, const std::vector<std::string>& keys, bool chart = true) {
  // Without the chart the same keys end on the file error screen, which is what the "no chart
  // file" case checks.
  if (chart) platform.PutFile("wc.dat", testing::ReadAll("../../data/wc.dat"));
  // Every key gets its moment before the menu starts, so a script is fixed in advance and cannot
  // react to what the screen shows.
  double at = 0;
  for (const std::string& key : keys) {
    // The length test leaves a lone "+" an ordinary key. Any longer entry that starts with "+" is
    // read as a pause, so what follows the sign must be a number or std::stod throws.
    if (key.size() > 1 && key[0] == '+') {
      at += std::stod(key.substr(1));
      // A pause adds its own seconds and no typing gap: "a", "+5", "b" puts b at five seconds plus
      // one gap after a.
      continue;
    }
    platform.PressKey(key, at);
    at += testing::kTypingGap;
  }
  Console console(platform);
  // The program's own exit and the end of the script are both normal ends here; any other
  // exception goes through and fails the test. The platform belongs to the caller, so its notes
  // can still be read afterwards.
  try {
    MainMenu(console);
  } catch (const ProgramExit&) {
  } catch (const OutOfScript&) {
  }
}

// Each script stops just where its screen starts to wait for the next key, so the last note is the
// one that belongs to that wait. A new screen needs a row here whose keys lead to it and no
// further.
TEST(ScreenNotes, EachScreenSaysWhatItIsAndWhatItWaitsFor) {
  // The entries are compared as whole strings, so the blanks that pad them count.
  const std::vector<std::string> kMenu = {std::string(kLearnEntry), "      Pickadoro        ",
                                          "Pick real Keno numbers ", "        EXIT           "};
  const std::vector<std::string> kStakes = {"NO BET", "$1.00", "$5.00", "$10.00"};
  std::vector<std::string> counts;
  // Spot counts start at 1 but list entries at 0: wrapping up from the first entry highlights
  // entry 14, which is count 15.
  for (int i = 1; i <= 15; ++i) counts.push_back(std::to_string(i));
  const struct {
    const char* what;
    std::vector<std::string> keys;
    bool chart;
    ScreenKind screen;
    WaitsFor waits;
    std::vector<std::string> entries;  // empty: no list
    // Counted from 0. Up from the menu's first entry wraps to 3, and "2" pressed twice on the
    // stakes goes from 0 to 2, the $5.00 entry.
    int highlighted;
    // The screen row of the first entry, then the first and last columns, both included. With one
    // row to an entry, the 15 counts starting at row 5 reach down to row 19.
    int list_row, list_left, list_right;
    bool board;
  } cases[] = {
      {"the menu", {}, true, ScreenKind::kMenu, WaitsFor::kList, kMenu, 0, 11, 21, 55, true},
      {"the menu, Up",
       {keys::kUp},
       true,
       ScreenKind::kMenu,
       WaitsFor::kList,
       kMenu,
       3,
       11,
       21,
       55,
       true},
      {"the rules",
       {keys::kEnter},
       true,
       ScreenKind::kRules,
       WaitsFor::kAnyKey,
       {},
       0,
       0,
       0,
       0,
       false},
      {"the chart viewer",
       {keys::kEnter, "x"},
       true,
       ScreenKind::kChart,
       WaitsFor::kExitKey,
       {},
       0,
       0,
       0,
       0,
       false},
      {"no chart file",
       {keys::kEnter, "x"},
       false,
       ScreenKind::kFileError,
       WaitsFor::kAnyKey,
       {},
       0,
       0,
       0,
       0,
       false},
      {"the stakes",
       {keys::kDown, keys::kEnter, "2", "2"},
       true,
       ScreenKind::kStakes,
       WaitsFor::kList,
       kStakes,
       2,
       11,
       32,
       42,
       true},
      {"the counts, wrapped",
       {keys::kDown, keys::kEnter, keys::kEnter, "8"},
       true,
       ScreenKind::kCounts,
       WaitsFor::kList,
       counts,
       14,
       5,
       34,
       40,
       true},
      {"the counts, down and up",
       {keys::kDown, keys::kEnter, keys::kEnter, keys::kDown, keys::kDown, keys::kUp},
       true,
       ScreenKind::kCounts,
       WaitsFor::kList,
       counts,
       1,
       5,
       34,
       40,
       true},
      {"the board to mark",
       kToTheBoard,
       true,
       ScreenKind::kMarking,
       WaitsFor::kBoard,
       {},
       0,
       0,
       0,
       0,
       true},
      {"Play Again?",
       Joined(kToTheBoard, kFiveMarks),
       true,
       ScreenKind::kPlayAgain,
       WaitsFor::kYesNo,
       {},
       0,
       0,
       0,
       0,
       true},
      {"Same Bet?",
       Joined(Joined(kToTheBoard, kFiveMarks), {"y"}),
       true,
       ScreenKind::kSameBet,
       WaitsFor::kYesNo,
       {},
       0,
       0,
       0,
       0,
       true},
      {"how many personal numbers",
       {keys::kUp, keys::kUp, keys::kEnter},
       true,
       ScreenKind::kPickCount,
       WaitsFor::kDigits,
       {},
       0,
       0,
       0,
       0,
       false},
      {"the personal numbers",
       {keys::kUp, keys::kUp, keys::kEnter, "0", "3"},
       true,
       ScreenKind::kPersonalNumbers,
       WaitsFor::kExitKey,
       {},
       0,
       0,
       0,
       0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh platform for each case, so that no key, file or note carries over; a chart left from
    // an earlier case would spoil the one that needs it absent.
    FakePlatform platform;
    RunScript(platform, c.keys, c.chart);
    const ScreenNote& note = platform.last_note();
    EXPECT_EQ(note.screen, c.screen);
    EXPECT_EQ(note.waits, c.waits);
    EXPECT_EQ(note.entries, c.entries);
    // Without a list, the zeros in the table only fill the row and are not expectations.
    if (!c.entries.empty()) {
      EXPECT_EQ(note.highlighted, c.highlighted);
      EXPECT_EQ(note.list_row, c.list_row);
      EXPECT_EQ(note.list_left, c.list_left);
      EXPECT_EQ(note.list_right, c.list_right);
    }
    EXPECT_EQ(note.board, c.board);
  }
}

TEST(ScreenNotes, TheBoardTheRoundAndThePersonalNumbers) {
  {
    SCOPED_TRACE("1 and 12 marked, the cursor on 13");
    FakePlatform platform;
    // The cursor starts on 1 and a row holds ten numbers: Enter marks 1, Right and Down lead
    // through 2 to 12, Enter marks it, and Right stops on 13. Two of the five spots are marked, so
    // nothing is drawn yet.
    RunScript(platform, Joined(kToTheBoard, {keys::kEnter, keys::kRight, keys::kDown, keys::kEnter,
                                             keys::kRight}));
    EXPECT_EQ(platform.last_note().cursor, 13);
    EXPECT_EQ(platform.last_note().marked, (std::vector<int>{1, 12}));
    EXPECT_EQ(platform.last_note().spots, 5);
    EXPECT_TRUE(platform.last_note().drawn.empty());
  }
  {
    SCOPED_TRACE("the round over, then its replay");
    FakePlatform platform;
    const auto round = Joined(kToTheBoard, kFiveMarks);
    // The first "y" answers "Play Again?" and the second "Same Bet?", so round 2 replays the same
    // five numbers without marking and the script ends at its "Play Again?".
    RunScript(platform, Joined(round, {"y", "y"}));
    const ScreenNote& note = platform.last_note();
    EXPECT_EQ(note.screen, ScreenKind::kPlayAgain);
    EXPECT_EQ(note.round, 2);
    EXPECT_TRUE(note.replay);
    // Board numbers start at 1, so 0 stands for no cursor on the board.
    EXPECT_EQ(note.cursor, 0);
    EXPECT_EQ(note.marked, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(note.drawn.size(), 20u);
    int caught = 0;
    // The picks are exactly 1 to 5, so a drawn number is a catch when it is at most 5: a draw with
    // 3, 5 and otherwise higher numbers gives 2.
    for (int n : note.drawn) caught += n <= 5 ? 1 : 0;
    EXPECT_EQ(note.catches, caught);
    EXPECT_EQ(note.chart.size(), 2u);
    EXPECT_EQ(note.chart_row, 23);
    EXPECT_EQ(note.chart_col, 14);
    EXPECT_FALSE(note.clock.empty());
  }
  {
    SCOPED_TRACE("three personal numbers");
    FakePlatform platform;
    // Up twice from the first of four entries wraps to the last and then reaches the third. The
    // count is typed as two digits, "03".
    RunScript(platform, {keys::kUp, keys::kUp, keys::kEnter, "0", "3"});
    const ScreenNote& note = platform.last_note();
    EXPECT_EQ(note.numbers.size(), 3u);
    EXPECT_EQ(note.personal_row, 12);
  }
}

// Colour and background of the cell.
int Foreground(const ScreenBuffer& screen, int row, int col) { return screen.at(row, col).fg; }
int Background(const ScreenBuffer& screen, int row, int col) { return screen.at(row, col).bg; }

// Whole games and the other screens: every present's note against its own cells, and a new
// question exactly where a screen that waits for keys appears, never on a move.
TEST(ScreenNotes, EveryNoteAgreesWithTheCellsItCameWith) {
  // After the board come two rounds, with a refused "x" at "Same Bet?", then "n" back to the menu,
  // the rules, the chart, Esc to the menu again, and two personal numbers. The list of questions
  // at the end follows this order, so a change to the keys may need a change there.
  const std::vector<std::string> script = Joined(
      Joined(Joined(kToTheBoard, {keys::kLeft, keys::kDown, keys::kRight, keys::kUp}), kFiveMarks),
      {"+10",     keys::kDown,  keys::kUp,    "y", "x",         "y",        "+10",
       "n",       "+5",         keys::kEnter, "x", keys::kDown, keys::kEsc, keys::kUp,
       keys::kUp, keys::kEnter, "0",          "2", "+5",        "q",        "q"});
  FakePlatform platform;
  platform.keep_history();
  RunScript(platform, script);
  ASSERT_FALSE(platform.history().empty());

  std::vector<ScreenKind> asked;
  // Points into the history itself, as the loop binds its elements by reference. Looping over
  // copies would leave it dangling after each step.
  const ScreenNote* before = nullptr;
  for (const auto& [screen, note] : platform.history()) {
    SCOPED_TRACE(static_cast<int>(note.screen));
    // A list's highlighted entry, and no other, on the highlight's background.
    for (std::size_t i = 0; i < note.entries.size(); ++i) {
      const int row = note.list_row + static_cast<int>(i);
      // One cell in the highlight's background is enough to light a row, so an entry that is not
      // highlighted must have none. With the menu's list at row 11 and entry 3 highlighted, only
      // row 14 may be lit.
      bool lit = false;
      for (int col = note.list_left; col <= note.list_right; ++col) {
        lit = lit || Background(screen, row, col) == static_cast<int>(kHighlight);
      }
      EXPECT_EQ(lit, static_cast<int>(i) == note.highlighted) << "row " << row;
    }
    if (note.board) {
      for (int n = 1; n <= kHighestNumber; ++n) {
        const CellPosition cell = BoardCell(n);
        // A number's cell is three characters wide and begins with a blank, so the second column
        // is the first that holds a digit, for 7 as for 12.
        const int fg = Foreground(screen, cell.row, cell.col + 1);
        const int bg = Background(screen, cell.row, cell.col + 1);
        const bool marked = std::count(note.marked.begin(), note.marked.end(), n) > 0;
        const bool drawn = std::count(note.drawn.begin(), note.drawn.end(), n) > 0;
        // The note goes on describing the board while a window covers part of it. Only a cell that
        // still shows its own number can be judged by its colours.
        std::string text;
        for (int c = cell.col; c < cell.col + 3; ++c)
          text += static_cast<char>(screen.at(cell.row, c).code);
        if (text != NumberText(n)) continue;  // under a window
        // With the cursor at 0 this holds for no number, so no visible cell may then have the
        // highlight's background.
        EXPECT_EQ(bg == static_cast<int>(kHighlight), n == note.cursor) << n;
        // The draw is tested first because its colours replace the mark's: a number both marked
        // and drawn must show as a hit, not as marked.
        if (drawn) {
          EXPECT_EQ(fg, marked ? kHit.number() : static_cast<int>(kMiss)) << n;
        } else if (marked) {
          EXPECT_EQ(fg, static_cast<int>(kMarked)) << n;
        }
      }
    }
    for (std::size_t i = 0; i < note.chart.size(); ++i) {
      const int row = note.chart_row + static_cast<int>(i);
      std::string shown;
      for (std::size_t c = 0; c < note.chart[i].size(); ++c) {
        shown += static_cast<char>(screen.at(row, note.chart_col + static_cast<int>(c)).code);
      }
      EXPECT_EQ(shown, note.chart[i]) << "chart row " << row;
    }
    // The first present has none before it to compare with, so the opening menu is missing from
    // the list below, which starts with the stakes.
    if (before != nullptr && note.question != before->question) {
      EXPECT_NE(note.waits, WaitsFor::kNothing);
      // A step of more than one would mean that a question was asked and replaced without ever
      // being presented.
      EXPECT_EQ(note.question, before->question + 1);
      asked.push_back(note.screen);
    }
    before = &note;
  }
  // Each question once: moves, refused keys and the strip's scrolling ask nothing new.
  EXPECT_EQ(asked, (std::vector<ScreenKind>{
                       ScreenKind::kStakes, ScreenKind::kCounts, ScreenKind::kMarking,
                       ScreenKind::kPlayAgain, ScreenKind::kSameBet, ScreenKind::kPlayAgain,
                       ScreenKind::kMenu, ScreenKind::kRules, ScreenKind::kChart, ScreenKind::kMenu,
                       ScreenKind::kPickCount, ScreenKind::kPersonalNumbers, ScreenKind::kMenu}));
}

}  // namespace
}  // namespace pickadoro
