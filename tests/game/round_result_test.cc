// The round result: win announcement, chart strip and its limits, the clock line, the settlement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stages.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::BlinkRow;
using testing::FixtureLine;
using testing::ForegroundRow;
using testing::GameRig;
using testing::KeySnapshot;
using testing::RowText;

// Columns 14 to 66 are 53 cells, exactly one chart line, so a strip row can be compared directly
// with a FixtureLine.
std::string StripRow(const GameRig& rig, int row) {
  return RowText(rig.console.screen(), row, 14, 66);
}

// Runs the round result until the budget (after the last key) ends it; keys come one by one.
void RunUntilBudget(GameRig& rig, const std::vector<std::string>& keys, double budget = 2) {
  rig.platform.set_key_gap(testing::kTypingGap);
  rig.platform.PressKeys(keys);
  // The budget grows by one gap for each key, so the time given is what remains after the last
  // key. With 10 keys and the default, that is 2 s plus ten gaps.
  rig.platform.set_budget(budget + static_cast<double>(keys.size()) * testing::kTypingGap);
  // Callers must not pass Y or N: an answer would let the round result return, and this check
  // expects the budget to end it. The check after it makes sure that no key was left unread.
  EXPECT_FALSE(rig.Run([&] { ShowRoundResult(rig.console, rig.values); }));
  EXPECT_EQ(rig.platform.keys_left(), 0u);
}

// The screen after a win is a picture in game_pictures_test.cc.
TEST(RoundResult, NothingWonIsNotAnnounced) {
  GameRig rig;
  rig.values.spot_count = 4;
  RunUntilBudget(rig, {});
  EXPECT_EQ(RowText(rig.console.screen(), 13, 68, 74), "       ");
  EXPECT_EQ(rig.Tones(testing::kWinToneTop), 0);
  // The viewport must again be the whole screen, rows 1 to 25, while the prompt waits.
  EXPECT_EQ(rig.console.viewport_top(), 1);
  EXPECT_EQ(rig.console.viewport_bottom(), 25);
}

TEST(RoundResult, TheStripStartsAtTheSpotCountsSection) {
  // Indexed by spot count less one. These are the same positions as kFirstLine in
  // win_chart_file_test.cc, so a chart whose sections move needs both lists changed.
  const int starts[] = {2, 6, 10, 15, 21, 27, 34, 41, 48, 56, 65, 74, 84, 95, 107};
  for (int spots = 1; spots <= 15; ++spots) {
    GameRig rig;
    rig.values.spot_count = spots;
    RunUntilBudget(rig, {}, 0.1);
    EXPECT_EQ(StripRow(rig, 23), FixtureLine(starts[spots - 1])) << spots;
    EXPECT_EQ(StripRow(rig, 24), FixtureLine(starts[spots - 1] + 1)) << spots;
  }
}

// The top line runs from 0 to 117, and the two ends treat keys differently. At 117 the refused
// keys tried here are silent as well as Down and 2, but at 0 only Up and 8 are silent and Left and
// Right still beep.
TEST(RoundResult, StripLimitsAndTheirSilentKeys) {
  const std::vector<std::string> ten_downs(10, keys::kDown);
  const std::vector<std::string> three_ups(3, keys::kUp);
  // Takes the first list by value, so ten_downs and three_ups stay unchanged and can be used again
  // by other rows.
  auto then = [](std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  // Tracing "at 117 Up still scrolls": ten Downs go from 107 to 117, the eleventh does nothing, Up
  // gives 116 and "8" gives 115. The ignored Down must not be stored up, or the later Up would
  // only cancel it.
  const struct {
    const char* what;
    int spots;
    std::vector<std::string> keys;
    int top_line;
    int error_tones;
  } cases[] = {
      {"ten Downs from 107 reach 117", 15, ten_downs, 117, 0},
      {"at 117 Down, 2 and other keys are silent", 15,
       then(ten_downs, {keys::kDown, "2", keys::kLeft, keys::kEnter, keys::kEsc, "x"}), 117, 0},
      {"at 117 Up still scrolls", 15, then(ten_downs, {keys::kDown, keys::kUp, "8"}), 115, 0},
      {"two Ups from 2 reach 0", 1, {keys::kUp, "8"}, 0, 0},
      {"at 0 Up and 8 are silent", 1, then(three_ups, {"8"}), 0, 0},
      {"at 0 other keys beep", 1, then(three_ups, {keys::kLeft, keys::kRight}), 0, 2},
      {"at 0 Down scrolls", 1, then(three_ups, {"2"}), 1, 0},
      {"in the middle refused keys beep",
       8,
       {keys::kLeft, keys::kRight, keys::kEnter, keys::kEsc, "F"},
       41,
       5},
      {"in the middle 2 and 8 scroll", 8, {"2", "2", "8"}, 42, 0},
      {"at 116 Down is still taken", 15, then(ten_downs, {keys::kUp, keys::kDown}), 117, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameRig rig;
    rig.values.spot_count = c.spots;
    RunUntilBudget(rig, c.keys);
    EXPECT_EQ(StripRow(rig, 23), FixtureLine(c.top_line));
    EXPECT_EQ(StripRow(rig, 24), FixtureLine(c.top_line + 1));
    EXPECT_EQ(rig.ErrorTones(), c.error_tones);
  }
}

TEST(RoundResult, AWinIsAnnouncedWithItsAmountFromColumn70) {
  // The dollar sign stands in column 68 and the digits start at 70 whatever their number, so the
  // amount is left-aligned and the rest of the nine cells is blank.
  const struct {
    double win;
    std::string row14;  // columns 68 to 76
  } cases[] = {{50000, "$ 50000  "}, {30, "$ 30     "}, {1, "$ 1      "}};
  for (const auto& c : cases) {
    GameRig rig;
    rig.values.spot_count = 1;
    rig.values.win_amount = c.win;
    RunUntilBudget(rig, {});
    const ScreenBuffer& s = rig.console.screen();
    EXPECT_EQ(RowText(s, 13, 68, 74), "You won");
    EXPECT_EQ(RowText(s, 14, 68, 76), c.row14);
    // Joins two one-cell results: "A" is the foreground of the first letter and "B" its blink
    // mark.
    EXPECT_EQ(ForegroundRow(s, 13, 68, 68) + BlinkRow(s, 13, 68, 68), "AB");
    EXPECT_EQ(BackgroundRow(s, 14, 68, 68), "1");
    EXPECT_EQ(rig.Tones(testing::kWinToneTop), 1);
  }
}

// The win tune queues behind the last drawn number's note and holds the program
// until its own last note starts; "You won" follows.
TEST(RoundResult, TheWinTuneHoldsTheProgramUntilItsLastNoteStarts) {
  GameRig rig;
  rig.values.spot_count = 1;
  rig.values.win_amount = 30;
  rig.console.PlayTune("O1l40g");  // the draw's last note, 0.05 s
  // The key is ready from time 0, before the tune has started, so the moment it is read shows how
  // long the tune kept the program from the prompt.
  rig.platform.PressKey("Y", 0);
  Answer answer = Answer::kNo;
  ASSERT_TRUE(rig.Run([&] { answer = ShowRoundResult(rig.console, rig.values); }));
  EXPECT_EQ(answer, Answer::kYes);
  std::vector<double> starts;
  for (const auto& tone : rig.platform.tones()) starts.push_back(tone.start);
  // g (1/6 s), a pause of 1/12, g and g (1/8 each), a pause of 1/32, then the long d.
  const std::vector<double> want = {0, 0.05, 0.05 + 0.25, 0.05 + 0.375, 0.05 + 0.53125};
  ASSERT_EQ(starts.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(starts[i], want[i], 1e-9) << i;
  ASSERT_FALSE(rig.platform.snapshots().empty());
  const KeySnapshot& key = rig.platform.snapshots().front();
  // Although pressed at 0, the key is read only at about 0.581 s, and by then "You won" is already
  // on the screen.
  EXPECT_NEAR(key.at, want.back(), 1e-9);
  EXPECT_EQ(RowText(key.screen, 13, 68, 74), "You won");
}

TEST(RoundResult, ClockLine) {
  // The hours 0 and 12 both print as 12, and 14 prints as 2. Month, day and minute are padded to
  // two digits but the hour is not, so the line varies in length and the end column is worked out
  // from the text.
  const struct {
    LocalTime at;
    std::string line;  // row 3 from column 29, with the three blanks after it
  } cases[] = {
      {{1994, 12, 21, 0, 30, 0, 0}, "12-21-1994 12:30 AM   "},
      {{1994, 12, 21, 12, 30, 0, 0}, "12-21-1994 12:30 PM   "},
      {{1994, 12, 21, 9, 5, 0, 0}, "12-21-1994 9:05 AM   "},
      {{1994, 12, 21, 14, 5, 0, 0}, "12-21-1994 2:05 PM   "},
      {{1995, 3, 4, 23, 59, 0, 0}, "03-04-1995 11:59 PM   "},
  };
  for (const auto& c : cases) {
    GameRig rig(c.at);
    rig.values.spot_count = 1;
    RunUntilBudget(rig, {}, 0.1);
    EXPECT_EQ(RowText(rig.console.screen(), 3, 29, 28 + static_cast<int>(c.line.size())), c.line);
  }
}

// Starting at 09:59:57 the minute turns 3 seconds in; the line shows it only
// once more than 5 seconds have passed without a key that the prompt took.
struct RefreshCase {
  const char* what;
  std::string key;  // pressed 4 seconds in, or none
  double budget;
  bool refreshed;
};

const RefreshCase kRefreshCases[] = {
    {"no key, 4.9 s", "", 4.9, false},
    {"no key, 5.1 s", "", 5.1, true},
    {"a refused key restarts the count", "x", 8.9, false},
    {"and 5 s after it the line is new", "x", 9.3, true},  // the tone holds 0.1 s
    {"a scroll restarts it too", keys::kDown, 8.9, false},
};

constexpr LocalTime kBeforeTen{1994, 12, 21, 9, 59, 57, 0};

TEST(RoundResult, TheClockLineIsRefreshedAfterMoreThanFiveSecondsWithoutAKey) {
  for (const RefreshCase& c : kRefreshCases) {
    SCOPED_TRACE(c.what);
    GameRig rig(kBeforeTen);
    rig.values.spot_count = 1;
    if (!c.key.empty()) rig.platform.PressKey(c.key, 4.0);
    // The timed key is queued beforehand and not passed in, so the budget is not lengthened and
    // stays measured from the start.
    RunUntilBudget(rig, {}, c.budget);
    // Both texts fill 22 cells. The 9:59 line is one character shorter and so ends in four blanks
    // instead of three.
    EXPECT_EQ(RowText(rig.console.screen(), 3, 29, 50),
              c.refreshed ? "12-21-1994 10:00 AM   " : "12-21-1994 9:59 AM    ");
  }
}

TEST(RoundResult, TheRefreshGoesOnAcrossMidnight) {
  // Midnight comes 2 s in, before the first refresh is due. A wait measured by the seconds of the
  // day would drop back to 0 there and might never pass 5, so the new date and year show that the
  // count survives the change.
  GameRig rig(LocalTime{1994, 12, 31, 23, 59, 58, 0});
  rig.values.spot_count = 1;
  RunUntilBudget(rig, {}, 11);
  EXPECT_EQ(RowText(rig.console.screen(), 3, 29, 50), "01-01-1995 12:00 AM   ");
}

TEST(RoundResult, EitherAnswerSettlesTheWin) {
  const struct {
    std::string key;
    Answer answer;
  } cases[] = {{"Y", Answer::kYes}, {"y", Answer::kYes}, {"N", Answer::kNo}, {"n", Answer::kNo}};
  for (const auto& c : cases) {
    GameRig rig;
    rig.values.spot_count = 1;
    rig.values.bankroll = 490;
    rig.values.win_amount = 30;
    // Down comes first to show that a scroll does not settle the win. The answer does so exactly
    // once, 490 + 30 = 520, and N pays just as Y does.
    rig.platform.PressKeys({keys::kDown, c.key});
    Answer answer = Answer::kNo;
    ASSERT_TRUE(rig.Run([&] { answer = ShowRoundResult(rig.console, rig.values); }));
    EXPECT_EQ(answer, c.answer) << c.key;
    EXPECT_EQ(rig.values.bankroll, 520);
    // The chart is kept as one string of 120 lines of 53 characters without separators, so line n
    // starts at offset 53 * n.
    EXPECT_EQ(rig.values.win_chart.size(), 120u * 53u);
    EXPECT_EQ(rig.values.win_chart.substr(0, 53), FixtureLine(0));
  }
}

}  // namespace
}  // namespace pickadoro
