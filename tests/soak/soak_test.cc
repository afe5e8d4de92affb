// A soak of the game: many rounds of random stakes, counts and picks through the real stages on
// the FakePlatform, every round checked against the bankroll, the board and the payout table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_format.h"
#include "game/game_values.h"
#include "game/payout_table.h"
#include "game/stages.h"
#include "screen/board.h"
#include "support/fake_platform.h"
#include "support/files.h"

#ifndef PICKADORO_SOAK_ROUNDS
#define PICKADORO_SOAK_ROUNDS 100000
#endif

namespace pickadoro::testing {
namespace {

constexpr int kRounds = PICKADORO_SOAK_ROUNDS;
constexpr std::uint64_t kSeed = 0x5eed0f6a3e5ULL;
constexpr std::array<double, 4> kStakes = {0, 1, 5, 10};
constexpr int kHitColors = 28;
constexpr int kMissColors = 14;
constexpr int kBoardBackground = 7;

// The FakePlatform without its record of every tone, which a soak would grow by millions.
class SoakPlatform : public FakePlatform {
 public:
  void PlayTone(double, double, double) override {}
};

// A player who presses random but purposeful keys, with a refused key now and then.
class Player {
 public:
  explicit Player(SoakPlatform& platform) : platform_(platform), random_(kSeed) {}

  // Keys for bet selection; returns the stake they choose.
  double Bet(bool fast_draw) {
    if (fast_draw) platform_.PressKey(std::string(kFastDrawKey));
    const int index = Pick(0, 3);
    Refused();
    Move(index, 4);
    platform_.PressKey(keys::kEnter);
    return kStakes[index];
  }

  // Keys for spot count selection; returns the count they choose.
  int SpotCount() {
    const int count = Pick(1, 15);
    Refused();
    Move(count - 1, 15);
    platform_.PressKey(keys::kEnter);
    return count;
  }

  // Keys that walk the board cursor from 1 to each number and mark it; returns the numbers.
  std::vector<int> Picks(int count) {
    std::vector<int> numbers(80);
    for (int n = 1; n <= 80; ++n) numbers[n - 1] = n;
    std::shuffle(numbers.begin(), numbers.end(), random_);
    numbers.resize(count);
    int at = 1;
    for (int n : numbers) {
      const int rows = (n - 1) / 10 - (at - 1) / 10;
      const int columns = (n - 1) % 10 - (at - 1) % 10;
      for (int i = 0; i < std::abs(rows); ++i)
        platform_.PressKey(rows > 0 ? keys::kDown : keys::kUp);
      for (int i = 0; i < std::abs(columns); ++i) {
        platform_.PressKey(columns > 0 ? keys::kRight : keys::kLeft);
      }
      // Digits are ignored on the board; a second Enter on a marked number only sounds.
      if (Pick(0, 9) == 0) platform_.PressKey("2");
      platform_.PressKey(keys::kEnter);
      if (n != numbers.back() && Pick(0, 9) == 0) platform_.PressKey(keys::kEnter);
      at = n;
    }
    return numbers;
  }

  // Keys for "Play Again?" (with a little scrolling first) or "Same Bet?".
  Answer Reply(int yes_in_ten, bool scroll) {
    if (scroll && Pick(0, 3) == 0) platform_.PressKey(Pick(0, 1) ? keys::kDown : "8");
    const bool yes = Pick(1, 10) <= yes_in_ten;
    const bool upper = Pick(0, 1) == 0;
    platform_.PressKey(yes ? (upper ? "Y" : "y") : (upper ? "N" : "n"));
    return yes ? Answer::kYes : Answer::kNo;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // From the first entry of a list of `size` to entry `index`, down or up round the end.
  void Move(int index, int size) {
    const bool down = Pick(0, 1) == 0;
    const int steps = down ? index : (size - index) % size;
    for (int i = 0; i < steps; ++i) {
      const bool arrow = Pick(0, 1) == 0;
      platform_.PressKey(down ? (arrow ? keys::kDown : "2") : (arrow ? keys::kUp : "8"));
    }
  }

  void Refused() {
    if (Pick(0, 7) == 0) platform_.PressKey(Pick(0, 1) ? "x" : keys::kLeft);
  }

  SoakPlatform& platform_;
  std::mt19937_64 random_;
};

std::string Entries(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += NumberEntry(n);
  return out;
}

// The numbers lit by the draw, from the board: a cell in the hit or miss colours.
struct Lit {
  std::vector<int> hits;
  std::vector<int> misses;
};

Lit LitNumbers(const Console& console) {
  Lit lit;
  for (int n = 1; n <= 80; ++n) {
    const CellPosition cell = BoardCell(n);
    const Cell& digit = console.screen().at(cell.row, cell.col + 1);
    if (digit.bg != kBoardBackground) continue;
    if (digit.fg == kHitColors) lit.hits.push_back(n);
    if (digit.fg == kMissColors) lit.misses.push_back(n);
  }
  return lit;
}

// The number the board shows in n's cell: its digits after the leading blank.
std::string CellDigits(const Console& console, int n) {
  const CellPosition cell = BoardCell(n);
  const int width = n < 10 ? 1 : 2;
  std::string text;
  for (int col = cell.col + 1; col <= cell.col + width; ++col) {
    text += static_cast<char>(console.screen().at(cell.row, col).code);
  }
  return text;
}

std::string ScreenText(const Console& console, int row, int col, int count) {
  std::string text;
  for (int c = col; c < col + count && c <= kColumns; ++c) {
    text += static_cast<char>(console.screen().at(row, c).code);
  }
  return text;
}

// The table's amount for the round, with the cap of 7 spots and more. The multipliers are
// checked cell by cell against a typed-in copy in tests/game/payout_table_test.cc.
double TableWin(int spot_count, int catch_count, double bet) {
  const double win = bet * Multiplier(spot_count, catch_count);
  return spot_count >= kFirstCappedSpotCount ? std::min(win, kWinCap) : win;
}

TEST(Soak, EveryRoundKeepsTheBankrollTheDrawAndTheWinRight) {
  std::cout << "soak: " << kRounds << " rounds, seed " << kSeed << "\n";
  SoakPlatform platform;
  platform.set_budget(1e15);
  platform.set_entropy(kSeed);
  Console console(platform);
  platform.PutFile("wc.dat", ReadAll(PICKADORO_CHART_FOLDER "/wc.dat"));
  Player player(platform);

  GameValues values;
  double expected_bankroll = kStartingBankroll;
  double bet = 0;
  int spot_count = 0;
  std::vector<int> picks;
  NextRound next = NextRound::kGameOver;
  int games = 0;
  int wins = 0;
  int replays = 0;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + " of game " + std::to_string(games));
    if (next == NextRound::kGameOver) {
      values = GameValues{};
      expected_bankroll = kStartingBankroll;
      next = NextRound::kNewBet;
      ++games;
    }
    if (next == NextRound::kNewBet) {
      bet = player.Bet(values.draw_delay != 0);
      SelectBet(console, values);
      ASSERT_EQ(values.bet, bet);
      ASSERT_EQ(values.draw_delay, 0);
      spot_count = player.SpotCount();
      SelectSpotCount(console, values);
      ASSERT_EQ(values.spot_count, spot_count);
      ASSERT_EQ(values.catch_count, 0);
      ASSERT_EQ(values.win_amount, 0);
      picks = player.Picks(spot_count);
      PickNumbers(console, values);
      ASSERT_EQ(values.picks, Entries(picks));
      ASSERT_EQ(values.mark_count, spot_count);
    } else {
      SetUpReplay(console, values);
      ASSERT_EQ(values.catch_count, 0);
      ASSERT_EQ(values.win_amount, 0);
      ++replays;
    }
    ASSERT_EQ(platform.keys_left(), 0u) << "a stage left keys unread";
    expected_bankroll -= bet;
    ASSERT_EQ(values.bankroll, expected_bankroll);
    const std::string dollars =
        (expected_bankroll < 0 ? "-$" : "$") + NumberText(std::abs(expected_bankroll)).substr(1);
    ASSERT_EQ(ScreenText(console, 11, 70, static_cast<int>(dollars.size())), dollars);

    DrawNumbers(console, values);
    // 20 different numbers drawn, and the board lights exactly those.
    ASSERT_EQ(values.draw.size(), 40u);
    std::set<int> drawn;
    for (std::size_t i = 0; i < values.draw.size(); i += 2) {
      drawn.insert(static_cast<int>(NumberValue(values.draw.substr(i, 2))));
    }
    ASSERT_EQ(drawn.size(), 20u) << values.draw;
    ASSERT_GE(*drawn.begin(), 1);
    ASSERT_LE(*drawn.rbegin(), 80);
    const Lit lit = LitNumbers(console);
    ASSERT_EQ(lit.hits.size() + lit.misses.size(), 20u);
    std::set<int> shown(lit.hits.begin(), lit.hits.end());
    shown.insert(lit.misses.begin(), lit.misses.end());
    ASSERT_EQ(shown, drawn);
    for (int n : shown) ASSERT_EQ(CellDigits(console, n), NumberText(n).substr(1)) << n;
    // A hit is a lit number the player picked; the catch count counts them.
    for (int n : lit.hits) ASSERT_NE(std::find(picks.begin(), picks.end(), n), picks.end()) << n;
    for (int n : lit.misses) ASSERT_EQ(std::find(picks.begin(), picks.end(), n), picks.end()) << n;
    ASSERT_EQ(values.catch_count, static_cast<int>(lit.hits.size()));

    ComputePayout(values);
    const double win = TableWin(spot_count, values.catch_count, bet);
    ASSERT_EQ(values.win_amount, win);
    wins += win > 0 ? 1 : 0;

    const Answer play_again = player.Reply(9, true);
    ASSERT_EQ(ShowRoundResult(console, values), play_again);
    ASSERT_EQ(ScreenText(console, 13, 68, 7) == "You won", win > 0);
    expected_bankroll += win;
    ASSERT_EQ(values.bankroll, expected_bankroll);

    const bool asks_same_bet = expected_bankroll > 0 && play_again == Answer::kYes;
    const Answer same_bet = asks_same_bet ? player.Reply(5, false) : Answer::kNo;
    next = FinishRound(console, values, play_again);
    ASSERT_EQ(platform.keys_left(), 0u) << "the round's end left keys unread";
    const NextRound expected_next = !asks_same_bet             ? NextRound::kGameOver
                                    : same_bet == Answer::kYes ? NextRound::kReplay
                                                               : NextRound::kNewBet;
    ASSERT_EQ(next, expected_next);
  }
  std::cout << "soak: " << games << " games, " << replays << " replays, " << wins
            << " winning rounds\n";
  // A soak that never won, replayed or ended a game would not have soaked much.
  EXPECT_GT(games, 1);
  EXPECT_GT(replays, 0);
  EXPECT_GT(wins, 0);
}

}  // namespace
}  // namespace pickadoro::testing
