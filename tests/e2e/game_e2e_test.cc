// The game in a real terminal: whole rounds with the fast draw, hits and misses as the
// terminal shows them, the payout, the way out of a game, a signal mid-draw and a resize.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "game/payout_table.h"
#include "program_screens.h"
#include "pty_terminal.h"
#include "screen/board.h"

namespace pickadoro::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Marks 1 to count along the top row; Right on 10 stays on 10.
void MarkTopRow(PtyTerminal& terminal, int count) {
  for (int i = 0; i < count; ++i) {
    terminal.SendKey(VTERM_KEY_ENTER);
    terminal.SendKey(VTERM_KEY_RIGHT);
  }
}

// Marks 1 to 10, then 20 down to 16: fifteen numbers.
std::set<int> MarkFifteen(PtyTerminal& terminal) {
  MarkTopRow(terminal, 10);
  terminal.SendKey(VTERM_KEY_DOWN);
  for (int i = 0; i < 5; ++i) {
    terminal.SendKey(VTERM_KEY_ENTER);
    terminal.SendKey(VTERM_KEY_LEFT);
  }
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20};
}

// The round's result, up to the strip's second row, the last part of its frame to arrive.
bool PlayAgainShows(PtyTerminal& terminal) {
  return terminal.WaitFor([&] {
    return terminal.Text(2, 3, 11) == "Play Again?" &&
           terminal.Text(22, 15, 47) == "Use the arrow keys to scroll the win chart. ↑ ↓" &&
           terminal.Text(24, 14, 53) != std::string(53, ' ');
  });
}

// How a lit number looks on this terminal: colours, bold and blink of its digits.
struct Look {
  int foreground;
  bool bold;
  bool blink;
};
// Colour 12 blinking and colour 14, each on 7.
constexpr Look kHitLook{kLightRed, false, true};
constexpr Look kMissLook{kYellow, false, false};
// The same on an eight-colour terminal: bright colours are bold.
constexpr Look kEightColourHit{kRed, true, true};
constexpr Look kEightColourMiss{kBrown, true, false};

bool LooksLike(const ShownCell& cell, const Look& look) {
  return cell.foreground == look.foreground && cell.background == kLightGrey &&
         cell.bold == look.bold && cell.blink == look.blink;
}

struct Board {
  std::set<int> hits;
  std::set<int> misses;
  // Cells that show a number other than their own.
  std::vector<int> wrong_numbers;
};

// Reads the board's 80 cells: the numbers lit as hits and as misses.
Board ReadBoard(const PtyTerminal& terminal, const Look& hit, const Look& miss) {
  Board board;
  for (int n = 1; n <= 80; ++n) {
    CellPosition place = BoardCell(n);
    ShownCell digits = terminal.Cell(place.row, place.col + 1);
    bool is_hit = LooksLike(digits, hit);
    if (!is_hit && !LooksLike(digits, miss)) continue;
    (is_hit ? board.hits : board.misses).insert(n);
    if (terminal.Text(place.row, place.col, 4) != CellText(n)) board.wrong_numbers.push_back(n);
  }
  return board;
}

std::string Dollars(double amount) {
  return "$" + std::to_string(static_cast<long long>(amount)) + " ";
}

TEST(Game, AFastRoundLightsTwentyNumbersPaysByTheTableAndQuitsWithTheBankroll) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(StartGame(terminal)) << terminal.Dump();
  // $5.00, five spots, the numbers 1 to 5.
  ASSERT_TRUE(ChooseStakeAndCount(terminal, true, 2, 4)) << terminal.Dump();
  MarkTopRow(terminal, 5);
  const std::set<int> picks = {1, 2, 3, 4, 5};
  // Twenty numbers a second apart would take 20 s: the fast draw is on.
  ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();
  EXPECT_EQ(terminal.Text(11, 70, 5), "$495 ");

  Board board = ReadBoard(terminal, kHitLook, kMissLook);
  EXPECT_EQ(board.hits.size() + board.misses.size(), 20u) << terminal.Dump();
  EXPECT_TRUE(board.wrong_numbers.empty()) << terminal.Dump();
  for (int n : board.hits) EXPECT_EQ(picks.count(n), 1u) << n << " blinks but was not picked";
  for (int n : board.misses) EXPECT_EQ(picks.count(n), 0u) << n << " was picked but does not blink";
  for (int n : picks) {
    if (board.hits.count(n) != 0) continue;
    // Picked and not drawn: still marked, colour 12 on 7 without blinking.
    CellPosition place = BoardCell(n);
    ShownCell marked = terminal.Cell(place.row, place.col + 1);
    EXPECT_EQ(marked.foreground, kLightRed) << n;
    EXPECT_EQ(marked.background, kLightGrey) << n;
    EXPECT_FALSE(marked.blink) << n;
  }

  // WinAmount is checked against a typed-in table in tests/game/payout_table_test.cc.
  const double win = WinAmount(5, static_cast<int>(board.hits.size()), 5);
  SCOPED_TRACE("catches " + std::to_string(board.hits.size()));
  if (win > 0) {
    EXPECT_EQ(terminal.Text(13, 68, 7), "You won");
    // "$" and then the amount in the number format: its blank sign position, digits, a blank.
    std::string amount = "$ " + Dollars(win).substr(1);
    EXPECT_EQ(terminal.Text(14, 68, static_cast<int>(amount.size())), amount);
    EXPECT_TRUE(terminal.Cell(13, 68).blink);
  } else {
    EXPECT_NE(terminal.Text(13, 68, 7), "You won");
  }

  terminal.Send("n");
  ASSERT_TRUE(terminal.WaitForText(12, 25, "You are quitting with ")) << terminal.Dump();
  auto quitting = Clock::now();
  std::string bankroll = Dollars(500 - 5 + win);
  EXPECT_EQ(terminal.Text(12, 47, static_cast<int>(bankroll.size())), bankroll);
  ASSERT_TRUE(MenuShows(terminal, 1, 0, 0, 3s + kBound)) << terminal.Dump();
  EXPECT_GE(Clock::now() - quitting, 2500ms);
}

TEST(Game, SigtermDuringTheDrawEndsByItAndRestoresTheTerminal) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(StartGame(terminal)) << terminal.Dump();
  ASSERT_TRUE(ChooseStakeAndCount(terminal, false, 0, 0)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_ENTER);
  // The first number lights after a second; nineteen more seconds of the draw are left.
  ASSERT_TRUE(terminal.WaitFor([&] {
    Board board = ReadBoard(terminal, kHitLook, kMissLook);
    return !board.hits.empty() || !board.misses.empty();
  })) << terminal.Dump();
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitExit(), 256 + SIGTERM);
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
}

TEST(Game, HitsStandOutFromMissesByColourOnAnEightColourTerminal) {
  LaunchOptions options = Program();
  options.environment = {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
  PtyTerminal terminal(options);
  ASSERT_TRUE(StartGame(terminal)) << terminal.Dump();
  // NO BET, fifteen spots (Up from 1 wraps to 15).
  ASSERT_TRUE(ChooseStakeAndCount(terminal, true, 0, -1)) << terminal.Dump();
  const std::set<int> picks = MarkFifteen(terminal);
  ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();
  // A round of fifteen spots catches nothing about once in two hundred: replay until one does.
  Board board = ReadBoard(terminal, kEightColourHit, kEightColourMiss);
  for (int replay = 0; replay < 10 && board.hits.empty(); ++replay) {
    terminal.Send("y");
    ASSERT_TRUE(terminal.WaitForText(2, 3, " Same Bet? ")) << terminal.Dump();
    terminal.Send("y");
    ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();
    board = ReadBoard(terminal, kEightColourHit, kEightColourMiss);
  }
  ASSERT_FALSE(board.hits.empty()) << terminal.Dump();
  EXPECT_EQ(board.hits.size() + board.misses.size(), 20u) << terminal.Dump();
  for (int n : board.hits) EXPECT_EQ(picks.count(n), 1u) << n;
  for (int n : board.misses) EXPECT_EQ(picks.count(n), 0u) << n;
  // Without blinking the foreground alone must still tell them apart.
  EXPECT_NE(kEightColourHit.foreground, kEightColourMiss.foreground);
}

TEST(Game, AResizeAtPlayAgainShowsTheNoticeThenTheWholeScreenAndTheAnswersStillWork) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(StartGame(terminal)) << terminal.Dump();
  ASSERT_TRUE(ChooseStakeAndCount(terminal, true, 0, 0)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(terminal.Row(row));

  terminal.Resize(24, 80);
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.Dump().find("The terminal is too small.") != std::string::npos;
  })) << terminal.Dump();
  terminal.Resize(25, 80);
  // Row 3 holds the clock, which may have moved on meanwhile.
  auto restored = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (row != 3 && terminal.Row(row) != before[static_cast<std::size_t>(row - 1)]) return false;
    }
    return true;
  };
  ASSERT_TRUE(terminal.WaitFor(restored)) << terminal.Dump();
  EXPECT_EQ(terminal.Text(3, 4, 8), "(Y or N)");
  EXPECT_EQ(terminal.Cell(2, 3).background, kCyan);    // the box
  EXPECT_EQ(terminal.Cell(22, 15).background, 2);      // the hint, green
  EXPECT_EQ(terminal.Cell(23, 14).background, kBlue);  // the strip

  terminal.Send("y");
  ASSERT_TRUE(terminal.WaitForText(2, 3, " Same Bet? ")) << terminal.Dump();
  terminal.Send("n");
  EXPECT_TRUE(terminal.WaitForText(2, 16, kBetPrompt)) << terminal.Dump();
}

// On a terminal without colours attributes carry what colours would: plain,
// marked, drawn-miss and hit cells, the board cursor and the list highlights
// each look different.
TEST(Game, EveryCellStateAndHighlightLooksDifferentOnATerminalWithoutColours) {
  LaunchOptions options = Program();
  options.environment = {{"TERM", "vt100"}, {"LANG", "C.UTF-8"}};
  PtyTerminal terminal(options);
  // The menu's highlight shows no colours here: the game starts once the menu is up.
  ASSERT_TRUE(terminal.WaitForText(14, 27, kEntries[3])) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.WaitForText(11, 70, "$500 ")) << terminal.Dump();
  // The stake list: the bar across the window on "NO BET" only.
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Cell(11, 33).reverse; }));
  for (int col = 33; col <= 41; ++col) {
    EXPECT_TRUE(terminal.Cell(11, col).reverse) << col;
    EXPECT_FALSE(terminal.Cell(12, col).reverse) << col;
  }
  terminal.Send("F");
  terminal.SendKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.WaitForText(2, 20, kCountPrompt)) << terminal.Dump();
  // The count list: the bar on 1 only.
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Cell(5, 37).reverse; }));
  EXPECT_FALSE(terminal.Cell(6, 37).reverse);
  terminal.SendKey(VTERM_KEY_UP);  // 15 spots
  terminal.SendKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.WaitForText(2, 5, kPickPrompt)) << terminal.Dump();
  // The board cursor on 1, and 2 beside it plain.
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Cell(5, 15).reverse; }));
  EXPECT_FALSE(terminal.Cell(5, 20).reverse);
  const std::set<int> picks = MarkFifteen(terminal);
  ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();

  struct MonoLook {
    bool bold, underline, blink, reverse;
    bool operator==(const MonoLook&) const = default;
  };
  constexpr MonoLook kPlain{false, false, false, false};
  constexpr MonoLook kMarked{true, true, false, false};
  constexpr MonoLook kMiss{true, false, false, false};
  constexpr MonoLook kHit{true, true, true, true};
  auto look_of = [&](int n) {
    CellPosition place = BoardCell(n);
    ShownCell digits = terminal.Cell(place.row, place.col + 1);
    return MonoLook{digits.bold, digits.underline, digits.blink, digits.reverse};
  };
  auto count = [&](const MonoLook& look) {
    int found = 0;
    for (int n = 1; n <= 80; ++n) found += look_of(n) == look;
    return found;
  };
  // Fifteen spots catch nothing about once in a hundred and twenty rounds: replay until they do.
  for (int replay = 0; replay < 10 && count(kHit) == 0; ++replay) {
    terminal.Send("y");
    ASSERT_TRUE(terminal.WaitForText(2, 3, " Same Bet? ")) << terminal.Dump();
    terminal.Send("y");
    ASSERT_TRUE(PlayAgainShows(terminal)) << terminal.Dump();
  }
  for (int n = 1; n <= 80; ++n) {
    MonoLook look = look_of(n);
    if (picks.count(n) != 0) {
      EXPECT_TRUE(look == kMarked || look == kHit) << n << "\n" << terminal.Dump();
    } else {
      EXPECT_TRUE(look == kPlain || look == kMiss) << n << "\n" << terminal.Dump();
    }
  }
  EXPECT_EQ(count(kHit) + count(kMiss), 20);
  EXPECT_GT(count(kHit), 0);
  EXPECT_GT(count(kMarked), 0);
  EXPECT_GT(count(kPlain), 0);
}

}  // namespace
}  // namespace pickadoro::e2e
