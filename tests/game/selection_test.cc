// Bet selection and spot count selection: key tables, wraps, the fast-draw key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stages.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::GameRig;
using testing::RowText;

// Built from a character list because a plain literal would be cut off at its leading zero
// character. The key has two characters, and code that looked only at the second would take it for
// a real "F".
const std::string kExtendedF{'\0', 'F'};  // an extended key whose scan code reads "F"

// The screen itself is a picture in game_pictures_test.cc.
TEST(BetSelection, StartsOnNoBetAndEmptiesTheWinChart) {
  GameRig rig;
  rig.values.win_chart = "stale";
  // With no key queued the selection never returns, so what is checked next was set on entry, not
  // by a choice.
  EXPECT_FALSE(rig.Run([&] { SelectBet(rig.console, rig.values); }));
  EXPECT_EQ(rig.console.CursorRow(), 11);
  EXPECT_TRUE(rig.values.win_chart.empty());
}

// The bar moves through NO BET, 1, 5 and 10 and wraps at both ends. "F" is an odd case: it beeps
// like a refused key but still sets the draw delay to 0, whereas "f" and the extended key beep and
// leave it at 1.
TEST(BetSelection, KeyTable) {
  const struct {
    std::vector<std::string> keys;
    double bet;
    int error_tones;
    int draw_delay;
  } cases[] = {
      {{}, 0, 0, 1},
      {{keys::kDown}, 1, 0, 1},
      {{"2", "2"}, 5, 0, 1},
      {{keys::kUp}, 10, 0, 1},  // wraps from NO BET
      {{"8", "8"}, 5, 0, 1},
      {{keys::kDown, keys::kDown, keys::kDown, keys::kDown}, 0, 0, 1},  // wraps from $10.00
      {{keys::kUp, "2"}, 0, 0, 1},
      {{"F"}, 0, 1, 0},
      {{keys::kDown, "F", "F"}, 1, 2, 0},  // the highlight stays
      {{"f"}, 0, 1, 1},
      {{kExtendedF}, 0, 1, 1},
      {{keys::kLeft, keys::kRight, keys::kEsc, "x", "5", "Y"}, 0, 6, 1},
  };
  for (const auto& c : cases) {
    GameRig rig;
    rig.platform.set_key_gap(testing::kTypingGap);
    for (const std::string& key : c.keys) rig.platform.PressKey(key);
    // Enter is added to every row here, so the lists hold only the keys under test. It must not
    // beep, or each count would be one too high.
    rig.platform.PressKey(keys::kEnter);
    ASSERT_TRUE(rig.Run([&] { SelectBet(rig.console, rig.values); }));
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(rig.values.bet, c.bet);
    EXPECT_EQ(rig.ErrorTones(), c.error_tones);
    EXPECT_EQ(rig.values.draw_delay, c.draw_delay);
  }
}

TEST(BetSelection, MovesRepaintTheWholeBarAndAStakeAboveTheBankrollIsAccepted) {
  GameRig rig;
  rig.values.bankroll = 5;
  rig.platform.PressKeys({keys::kUp});  // NO BET -> $10.00
  EXPECT_FALSE(rig.Run([&] { SelectBet(rig.console, rig.values); }));
  const ScreenBuffer& s = rig.console.screen();
  // B is the background of a plain row and D that of the bar. All nine cells are checked on both
  // the row left and the row entered, so a partly repainted bar is caught.
  EXPECT_EQ(BackgroundRow(s, 11, 33, 41), std::string(9, 'B'));
  EXPECT_EQ(BackgroundRow(s, 14, 33, 41), std::string(9, 'D'));
  // Moving the bar takes no money: 5 is still shown while the bar stands on $10.00.
  EXPECT_EQ(RowText(s, 11, 70, 73), "$5  ");
  rig.platform.PressKeys({keys::kEnter});
  ASSERT_TRUE(rig.Run([&] { SelectBet(rig.console, rig.values); }));
  EXPECT_EQ(rig.values.bet, 0);  // a new visit starts on NO BET again
  // Up and Enter have to fall in the same visit for the $10 to be taken, hence a new rig with both
  // keys queued.
  GameRig again;
  again.values.bankroll = 5;
  again.platform.PressKeys({keys::kUp, keys::kEnter});
  ASSERT_TRUE(again.Run([&] { SelectBet(again.console, again.values); }));
  EXPECT_EQ(again.values.bet, 10);
}

// The screen itself is a picture in game_pictures_test.cc.
TEST(SpotCountSelection, StartsOnOneAndResetsTheRound) {
  GameRig rig;
  // Left over from an earlier round on purpose: both must be 0 as soon as the screen opens, before
  // any key is read.
  rig.values.catch_count = 4;
  rig.values.win_amount = 12;
  EXPECT_FALSE(rig.Run([&] { SelectSpotCount(rig.console, rig.values); }));
  EXPECT_EQ(rig.console.CursorRow(), 5);
  EXPECT_EQ(rig.values.catch_count, 0);
  EXPECT_EQ(rig.values.win_amount, 0);
}

// Counts run from 1 to 15 and wrap at both ends: "8" twice goes 1, 15, 14, and "2", "2", "8" goes
// 1, 2, 3, 2.
TEST(SpotCountSelection, KeyTable) {
  const std::vector<std::string> fourteen_downs(14, keys::kDown);
  const struct {
    std::vector<std::string> keys;
    int spot_count;
    int error_tones;
  } cases[] = {
      {{}, 1, 0},
      {fourteen_downs, 15, 0},
      {{keys::kUp}, 15, 0},  // wraps from 1
      {{keys::kUp, keys::kDown}, 1, 0},
      {{"2", "2", "8"}, 2, 0},
      {{"8", "8"}, 14, 0},
      {{"F", "f", kExtendedF, keys::kLeft, keys::kEsc, "0"}, 1, 6},
  };
  for (const auto& c : cases) {
    GameRig rig;
    rig.platform.set_key_gap(testing::kTypingGap);
    for (const std::string& key : c.keys) rig.platform.PressKey(key);
    rig.platform.PressKey(keys::kEnter);
    ASSERT_TRUE(rig.Run([&] { SelectSpotCount(rig.console, rig.values); }));
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    EXPECT_EQ(rig.values.spot_count, c.spot_count);
    EXPECT_EQ(rig.ErrorTones(), c.error_tones);
    // The fast-draw key works only at the bet selection. Here "F" is refused like the others and
    // the delay stays at 1.
    EXPECT_EQ(rig.values.draw_delay, 1);
  }
}

TEST(SpotCountSelection, StepsAndWrapsKeepTheDigitsInColumn37AndTheBarFullWidth) {
  struct Row {
    int row;
    std::string text;  // columns 35 to 39
  };
  // A count of n stands on row n + 4. Nine Downs go from 1 to 10, on row 14, and leave 9 on row
  // 13; six Ups go 15, 14, 13, 12, 11, 10 and leave 11 on row 15. Both ways must place the digits
  // alike, which matters most where one digit becomes two.
  const struct {
    std::vector<std::string> keys;
    Row bar;
    Row left;
  } cases[] = {
      {std::vector<std::string>(9, keys::kDown), {14, "  10 "}, {13, "  9  "}},
      {std::vector<std::string>(6, keys::kUp), {14, "  10 "}, {15, "  11 "}},  // via the wrap
      {{keys::kUp}, {19, "  15 "}, {5, "  1  "}},
      {{keys::kUp, keys::kDown}, {5, "  1  "}, {19, "  15 "}},
      {{keys::kDown, keys::kDown}, {7, "  3  "}, {6, "  2  "}},
  };
  for (const auto& c : cases) {
    GameRig rig;
    rig.platform.PressKeys(c.keys);
    EXPECT_FALSE(rig.Run([&] { SelectSpotCount(rig.console, rig.values); }));
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    const ScreenBuffer& s = rig.console.screen();
    EXPECT_EQ(RowText(s, c.bar.row, 35, 39), c.bar.text);
    EXPECT_EQ(BackgroundRow(s, c.bar.row, 35, 39), "DDDDD");
    EXPECT_EQ(RowText(s, c.left.row, 35, 39), c.left.text);
    EXPECT_EQ(BackgroundRow(s, c.left.row, 35, 39), "BBBBB");
    EXPECT_EQ(rig.console.CursorRow(), c.bar.row);
    int highlighted = 0;
    // Adds up true results as ones over all 15 rows, so a bar left behind anywhere, and not only
    // on the row last left, makes the sum more than 1.
    for (int row = 5; row <= 19; ++row) highlighted += BackgroundRow(s, row, 35, 35) == "D";
    EXPECT_EQ(highlighted, 1);
  }
}

}  // namespace
}  // namespace pickadoro
