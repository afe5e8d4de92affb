// After the settlement: "Same Bet?", the replay set-up, the broke and quitting screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "game/stages.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::CellText;
using testing::ColorsOf;
using testing::FixtureLine;
using testing::GameRig;
using testing::kMarkedColors;
using testing::RowText;

// In the last row six keys come before "n" and each must beep once without ending the prompt, so
// the count is 6 for seven presses. Capital and small letters are both accepted as answers.
TEST(SameBet, AnswersAndRefusedKeys) {
  const struct {
    std::vector<std::string> keys;
    Answer answer;
    int error_tones;
  } cases[] = {
      {{"Y"}, Answer::kYes, 0},
      {{"y"}, Answer::kYes, 0},
      {{"N"}, Answer::kNo, 0},
      {{"n"}, Answer::kNo, 0},
      {{keys::kDown, "2", keys::kUp, "8", keys::kEnter, "F", "n"}, Answer::kNo, 6},
  };
  for (const auto& c : cases) {
    GameRig rig;
    rig.platform.set_key_gap(testing::kTypingGap);
    rig.platform.PressKeys(c.keys);
    // Preset to kYes, so the kNo rows pass only if the prompt's own answer was stored. The kYes
    // rows lean on Run returning true, which means the call finished instead of running out of
    // budget.
    Answer answer = Answer::kYes;
    ASSERT_TRUE(rig.Run([&] { answer = AskSameBet(rig.console); }));
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(rig.ErrorTones(), c.error_tones);
  }
}

TEST(SameBet, CoversThePlayAgainBoxAndLeavesTheStripWhereItWas) {
  GameRig rig;
  rig.values.spot_count = 3;
  rig.platform.set_key_gap(testing::kTypingGap);
  rig.platform.PressKeys({keys::kDown, "y", keys::kDown, keys::kUp, "2", "N"});
  ASSERT_TRUE(rig.Run([&] {
    // The round result must run first, since it draws the box and the strip that the second prompt
    // is checked against. A failed ASSERT here leaves only the lambda, not the test.
    ASSERT_EQ(ShowRoundResult(rig.console, rig.values), Answer::kYes);
    EXPECT_EQ(AskSameBet(rig.console), Answer::kNo);
  }));
  const ScreenBuffer& s = rig.console.screen();
  EXPECT_EQ(RowText(s, 2, 1, 15), " ║ Same Bet? ║ ");
  EXPECT_EQ(RowText(s, 3, 1, 15), " ║ (Y or N)  ║ ");
  EXPECT_EQ(RowText(s, 23, 14, 66), FixtureLine(11));
  EXPECT_EQ(RowText(s, 24, 14, 66), FixtureLine(12));
  EXPECT_EQ(rig.ErrorTones(), 3);
}

// Same Bet's count starts with the prompt; the clock line is written by the refresh alone here.
TEST(SameBet, TheClockLineIsRefreshedAfterEveryPoll) {
  // The refused key at 4.0 s sets the count back: a budget of 8.9 is 4.9 s after it, too soon,
  // while 9.3 is 5.3 s after it and leaves room for the time its error tone takes.
  const struct {
    const char* what;
    std::string key;  // pressed 4 seconds in, or none
    double budget;
    bool written;
  } cases[] = {
      {"no key, 4.9 s", "", 4.9, false},
      {"no key, 5.1 s", "", 5.1, true},
      {"a refused key restarts the count", keys::kDown, 8.9, false},
      {"and 5 s after it the line is written", keys::kDown, 9.3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameRig rig(LocalTime{1994, 12, 21, 9, 5, 0, 0});
    if (!c.key.empty()) rig.platform.PressKey(c.key, 4.0);
    rig.platform.set_budget(c.budget);
    // No row holds an answering key, so the budget has to end the prompt and Run returns false.
    EXPECT_FALSE(rig.Run([&] { AskSameBet(rig.console); }));
    // Columns 29 to 49 are 21 cells: 18 for the date and time and 3 trailing blanks. An untouched
    // line is therefore 21 spaces.
    EXPECT_EQ(RowText(rig.console.screen(), 3, 29, 49),
              c.written ? "12-21-1994 9:05 AM   " : std::string(21, ' '));
  }
}

TEST(Replay, RedrawsTheBoardWithThePicksAndTakesTheStakeAgain) {
  // The stake is taken whatever the bankroll holds: 5 less 10 shows as "-$5", with the minus
  // before the dollar sign, and a bet of 0 leaves 3 as it was.
  const struct {
    double bankroll;
    double bet;
    std::string shown;  // row 11 from column 70
  } cases[] = {{500, 10, "$490  "}, {5, 10, "-$5   "}, {3, 0, "$3    "}};
  for (const auto& c : cases) {
    GameRig rig;
    rig.values.bankroll = c.bankroll;
    rig.values.bet = c.bet;
    rig.values.spot_count = 4;
    // Picks are packed two characters each with no separator, so this string reads "10", " 5",
    // "42", " 7". A one-digit pick needs its leading blank or the later ones shift.
    rig.values.picks = "10 542 7";
    rig.values.catch_count = 3;
    rig.values.win_amount = 60;
    rig.values.win_chart = FixtureLine(0);
    // Leaves text on row 2 so that the blank row checked below proves the replay clears the old
    // prompt, not just that nothing was ever written there.
    rig.console.MoveCursor(2, 1);
    rig.console.WriteText("stale prompt");
    ASSERT_TRUE(rig.Run([&] { SetUpReplay(rig.console, rig.values); }));
    const ScreenBuffer& s = rig.console.screen();
    EXPECT_EQ(rig.values.bankroll, c.bankroll - c.bet);
    EXPECT_EQ(RowText(s, 11, 70, 75), c.shown);
    EXPECT_EQ(RowText(s, 10, 68, 75), "You have");
    EXPECT_EQ(RowText(s, 2), std::string(80, ' '));
    EXPECT_EQ(BackgroundRow(s, 2), std::string(80, '1'));
    for (int n : {10, 5, 42, 7}) {
      EXPECT_EQ(ColorsOf(s, n), kMarkedColors) << n;
      // The first three characters of a cell are compared. " 10" fills them by itself, while " 5"
      // needs one more blank.
      EXPECT_EQ(CellText(s, n).substr(0, 3), NumberText(n) + (n < 10 ? " " : "")) << n;
    }
    EXPECT_EQ(ColorsOf(s, 6), (testing::CellColors{0, false, 15}));  // as the board draws it
    // A replay starts with no catches, no win and an empty chart, but keeps the picks and the spot
    // count because the same bet is played again.
    EXPECT_EQ(rig.values.catch_count, 0);
    EXPECT_EQ(rig.values.win_amount, 0);
    EXPECT_TRUE(rig.values.win_chart.empty());
    EXPECT_EQ(rig.values.picks, "10 542 7");
    EXPECT_EQ(rig.values.spot_count, 4);
  }
}

// A bankroll of 0 or less ends the game whichever answer was given, and only above 0 does the
// answer count: N quits, Y goes on to "Same Bet?", whose answer chooses between a replay and a new
// stake.
TEST(FinishRound, TheBankrollDecidesBeforeTheAnswer) {
  const std::string broke = "Sorry, you lost all your money.";
  const struct {
    const char* what;
    double bankroll;
    Answer play_again;
    NextRound next;
    std::vector<std::string> same_bet_keys;
    std::string message;  // row 12 from column 25, or "" for none
  } cases[] = {
      {"broke at exactly 0 after Y", 0, Answer::kYes, NextRound::kGameOver, {}, broke},
      {"broke at 0 after N", 0, Answer::kNo, NextRound::kGameOver, {}, broke},
      {"broke below 0 after Y", -5, Answer::kYes, NextRound::kGameOver, {}, broke},
      {"quitting with 1", 1, Answer::kNo, NextRound::kGameOver, {}, "You are quitting with $1 "},
      {"quitting with 523",
       523,
       Answer::kNo,
       NextRound::kGameOver,
       {},
       "You are quitting with $523 "},
      {"a replay", 1, Answer::kYes, NextRound::kReplay, {"y"}, ""},
      {"a new stake", 1, Answer::kYes, NextRound::kNewBet, {"N"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameRig rig;
    rig.values.bankroll = c.bankroll;
    // The game-over rows queue no key. If one of them did ask "Same Bet?", the prompt would wait
    // until the run was cut short and the ASSERT on Run would fail.
    rig.platform.PressKeys(c.same_bet_keys);
    rig.console.SetColors(15, 1);  // as the round result leaves them
    // Only the replay row expects this start value, so in the other rows a missing result would
    // show up.
    NextRound next = NextRound::kReplay;
    ASSERT_TRUE(rig.Run([&] { next = FinishRound(rig.console, rig.values, c.play_again); }));
    EXPECT_EQ(next, c.next);
    const ScreenBuffer& s = rig.console.screen();
    if (!c.message.empty()) {
      // Both column bounds are inclusive, so text of length n that starts at 25 ends at 24 + n.
      // "You are quitting with $1 " has 25 characters and ends at column 49.
      EXPECT_EQ(RowText(s, 12, 25, 24 + static_cast<int>(c.message.size())), c.message);
      EXPECT_GT(rig.platform.now(), 3.0);  // the closing wait
    } else {
      EXPECT_EQ(RowText(s, 2, 3, 13), " Same Bet? ");
    }
  }
}

// The win is added to the bankroll by ShowRoundResult, so it has to run before FinishRound reads
// the amount: 490 + 30 = 520. With the calls the other way round the last win would be missing
// from the screen.
TEST(FinishRound, TheQuittingScreenIncludesTheLastWin) {
  GameRig rig;
  rig.values.spot_count = 1;
  rig.values.bankroll = 490;
  rig.values.win_amount = 30;
  rig.platform.PressKeys({"n"});
  ASSERT_TRUE(rig.Run([&] {
    const Answer answer = ShowRoundResult(rig.console, rig.values);
    EXPECT_EQ(FinishRound(rig.console, rig.values, answer), NextRound::kGameOver);
  }));
  EXPECT_EQ(RowText(rig.console.screen(), 12, 25, 51), "You are quitting with $520 ");
}

TEST(ClosingScreens, OnlyTheBrokeScreenHasATune) {
  GameRig rig;
  ASSERT_TRUE(rig.Run([&] { ShowBrokeScreen(rig.console); }));
  std::vector<double> tune;
  // Rounded to whole hertz so that the list can be compared exactly.
  for (const auto& tone : rig.platform.tones()) tune.push_back(std::round(tone.frequency));
  EXPECT_EQ(tune, (std::vector<double>{392, 392, 330, 440, 392, 330}));
  // The tune holds the program until its last note starts (1.536 s), then 3 s pass.
  EXPECT_NEAR(rig.platform.tones().back().start, 0.25 + 0.25 + 2.0 / 7 + 0.25 + 0.5, 1e-9);
  // The two bounds put the end of the wait between 3.00 and 3.05 s after the last note starts, so
  // the wait is not counted from the end of that note.
  EXPECT_GT(rig.platform.now(), rig.platform.tones().back().start + 3.0);
  EXPECT_LT(rig.platform.now(), rig.platform.tones().back().start + 3.05);
  // A second rig is needed because the first one's tone list already holds the tune.
  GameRig quitting;
  quitting.values.bankroll = 12;
  ASSERT_TRUE(quitting.Run([&] { ShowQuittingScreen(quitting.console, quitting.values); }));
  EXPECT_TRUE(quitting.platform.tones().empty());
}

}  // namespace
}  // namespace pickadoro
