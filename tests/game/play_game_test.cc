// Whole games driven by keys: the bankroll recomputed from what the board shows, and the draw
// delay.
#include "game/play_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "game/payout_table.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::ColorsOf;
using testing::GameRig;
using testing::HitNumbers;
using testing::kHitFrequency;
using testing::kMarkedColors;
using testing::kMissFrequency;
using testing::LitNumbers;
using testing::RowText;

const std::string kEnter = keys::kEnter;

struct Round {
  double bet;
  std::vector<int> picks;
  double answer_at;  // when "Play Again?" is answered, well after the fast draw
};

void Press(GameRig& rig, const std::vector<std::string>& keys, double at = -1) {
  for (const std::string& key : keys) {
    rig.platform.PressKey(key, at);
    at = -1;
  }
}

// Marks 1 to 10 along the top row, then 20 down to 16 leftwards along the second.
std::vector<std::string> PickFifteen() {
  std::vector<std::string> keys = {kEnter};
  for (int i = 0; i < 9; ++i) keys.insert(keys.end(), {keys::kRight, kEnter});
  keys.insert(keys.end(), {keys::kDown, kEnter});
  for (int i = 0; i < 4; ++i) keys.insert(keys.end(), {keys::kLeft, kEnter});
  return keys;
}

// Plays the rounds below by keys and checks each settlement against the board
// as it stood when "Play Again?" was answered.
void PlaySeveralRounds(std::uint64_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  GameRig rig(LocalTime{}, seed);
  const std::vector<Round> rounds = {
      {10, {1, 2, 3}, 10},
      {10, {1, 2, 3}, 20},  // the replay
      {1, {11}, 30},
      {5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 19, 18, 17, 16}, 40},
  };
  // Round 1: fast draws, $10 (Up wraps from NO BET), 3 spots, 1 2 3.
  Press(rig, {"F", keys::kUp, kEnter, "2", "2", kEnter, kEnter, keys::kRight, kEnter, keys::kRight,
              kEnter});
  Press(rig, {"y"}, 10);
  Press(rig, {"Y"}, 11);  // same bet
  Press(rig, {"y"}, 20);
  // A new stake of $1, 1 spot on 11.
  Press(rig, {"n", keys::kDown, kEnter, kEnter, keys::kDown, kEnter}, 21);
  Press(rig, {"Y"}, 30);
  // $5 on 15 spots.
  Press(rig, {"N", "2", "2", kEnter, keys::kUp, kEnter}, 31);
  Press(rig, PickFifteen());
  Press(rig, {"n"}, 40);
  ASSERT_TRUE(rig.Run([&] { PlayGame(rig.console); }));

  std::vector<const testing::KeySnapshot*> answers;
  for (const auto& snapshot : rig.platform.snapshots()) {
    if (RowText(snapshot.screen, 2, 3, 13) == "Play Again?") answers.push_back(&snapshot);
  }
  ASSERT_EQ(answers.size(), rounds.size());
  double bankroll = 500;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const Round& round = rounds[i];
    const ScreenBuffer& s = answers[i]->screen;
    SCOPED_TRACE("round " + std::to_string(i + 1));
    EXPECT_NEAR(answers[i]->at, round.answer_at, 0.02);
    const std::vector<int> lit = LitNumbers(s);
    const std::vector<int> hits = HitNumbers(s);
    ASSERT_EQ(lit.size(), 20u);
    for (int n : hits) {
      EXPECT_NE(std::find(round.picks.begin(), round.picks.end(), n), round.picks.end());
    }
    for (int n : round.picks) {
      if (std::find(lit.begin(), lit.end(), n) == lit.end()) {
        EXPECT_EQ(ColorsOf(s, n), kMarkedColors) << n;
      }
    }
    bankroll -= round.bet;
    const std::string shown = NumberText(bankroll).substr(1);
    EXPECT_EQ(RowText(s, 11, 70, 71 + static_cast<int>(shown.size())), "$" + shown + " ");
    const int spots = static_cast<int>(round.picks.size());
    // WinAmount is checked against a typed-in table in payout_table_test.cc.
    const double win = WinAmount(spots, static_cast<int>(hits.size()), round.bet);
    EXPECT_EQ(RowText(s, 13, 68, 74), win > 0 ? "You won" : "       ");
    if (win > 0) {
      const std::string amount = NumberText(win).substr(1);
      EXPECT_EQ(RowText(s, 14, 68, 70 + static_cast<int>(amount.size())), "$ " + amount + " ");
    }
    bankroll += win;
  }
  const std::string amount = NumberText(bankroll).substr(1);
  EXPECT_EQ(RowText(rig.console.screen(), 12, 25, 48 + static_cast<int>(amount.size())),
            "You are quitting with $" + amount + " ");
  EXPECT_EQ(rig.platform.keys_left(), 0u);
}

TEST(PlayGame, SeveralRoundsSettleToWhatTheBoardShowed) {
  // Seeds 1 and 9 win in some rounds (3 of 3, the replay, 15 spots); the default seed never wins.
  for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{9}, testing::kGameSeed}) {
    PlaySeveralRounds(seed);
  }
}

std::vector<double> DrawToneTimes(const GameRig& rig, double from, double to) {
  std::vector<double> times;
  for (const auto& tone : rig.platform.tones()) {
    const bool draw_tone = std::abs(tone.frequency - kHitFrequency) < 0.5 ||
                           std::abs(tone.frequency - kMissFrequency) < 0.5;
    if (draw_tone && tone.start >= from && tone.start < to) times.push_back(tone.start);
  }
  return times;
}

TEST(PlayGame, TheFastDrawKeyLastsForTheGameAndTheNextGameStartsAfresh) {
  SCOPED_TRACE("seed " + std::to_string(testing::kGameSeed));
  GameRig rig;
  rig.platform.set_budget(200);
  // Game 1: fast draws, $1 on 1 spot; then a new stake of NO BET after "Same Bet?" N.
  Press(rig, {"F", keys::kDown, kEnter, kEnter, kEnter});
  Press(rig, {"y"}, 5);
  Press(rig, {"n", kEnter, kEnter, kEnter}, 6);
  Press(rig, {"n"}, 10);
  // Game 2: NO BET on 1 spot, at the normal pace.
  Press(rig, {kEnter, kEnter, kEnter}, 15);
  Press(rig, {"n"}, 50);
  ASSERT_TRUE(rig.Run([&] {
    PlayGame(rig.console);
    EXPECT_LT(rig.platform.now(), 15);
    PlayGame(rig.console);
  }));
  EXPECT_EQ(DrawToneTimes(rig, 6, 10).size(), 20u) << "the NO BET round after N drew fast";
  const std::vector<double> slow = DrawToneTimes(rig, 15, 50);
  ASSERT_EQ(slow.size(), 20u);
  for (std::size_t i = 1; i < slow.size(); ++i) EXPECT_GE(slow[i] - slow[i - 1], 1.0 - 1e-6);
  EXPECT_EQ(RowText(rig.console.screen(), 12, 25, 51), "You are quitting with $500 ");
  bool saw_fresh_bankroll = false;
  for (const auto& snapshot : rig.platform.snapshots()) {
    if (snapshot.at >= 15 && snapshot.at < 16) {
      saw_fresh_bankroll = RowText(snapshot.screen, 11, 70, 74) == "$500 ";
      break;
    }
  }
  EXPECT_TRUE(saw_fresh_bankroll);
}

}  // namespace
}  // namespace pickadoro
