// Picking: the board cursor's moves and edges, marking, the picks string, and the end of picking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stages.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::CellColors;
using testing::CellText;
using testing::ColorsOf;
using testing::GameRig;
using testing::kMarkedColors;
using testing::kPlainColors;
using testing::RowText;

// Background 13 is the cursor's highlight and replaces the board's 7, while the foreground still
// tells a mark (12) from a plain number (0).
constexpr CellColors kCursorOnPlain{0, false, 13};
constexpr CellColors kCursorOnMarked{12, false, 13};

// The cast turns a negative count into a huge size, so times must be zero or more.
std::vector<std::string> Repeat(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

// Keeps the parts in order; a lone key must be wrapped in its own braces to count as a part.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

const std::string kEnter = keys::kEnter;

// Each case ends with the keys that mark the last number; the picks string is what counts.
TEST(Picking, MovesEdgesAndMarks) {
  // The cursor starts on 1 and rows hold ten numbers: four steps right reach 5, then three steps
  // down add 30.
  const std::vector<std::string> to_35 = Join({Repeat(keys::kRight, 4), Repeat(keys::kDown, 3)});
  const struct {
    const char* what;
    std::vector<std::string> keys;
    // Entries follow the order of marking, not of size: 10, then 5, then 42 gives "10", " 5",
    // "42", joined as "10 542".
    std::string picks;  // two characters a spot: the spot count is half its length
    // Enter on a number already marked sounds one error tone and adds no entry; a move stopped at
    // an edge is silent.
    int error_tones;
  } cases[] = {
      {"Up and Left on 1 stay", {keys::kUp, keys::kLeft, kEnter}, " 1", 0},
      {"Right on 10 does not go to 11", Join({Repeat(keys::kRight, 10), {kEnter}}), "10", 0},
      {"Left on 41 does not go to 40", Join({Repeat(keys::kDown, 4), {keys::kLeft, kEnter}}), "41",
       0},
      {"Down on 71 stays", Join({Repeat(keys::kDown, 8), {kEnter}}), "71", 0},
      {"Down on 35 crosses to 45", Join({to_35, {keys::kDown, kEnter}}), "45", 0},
      {"Up on 45 comes back to 35", Join({to_35, {keys::kDown, keys::kUp, kEnter}}), "35", 0},
      {"Right on 80 stays", Join({Repeat(keys::kDown, 7), Repeat(keys::kRight, 10), {kEnter}}),
       "80", 0},
      {"digits and other keys are ignored silently",
       {"8", "2", "6", "x", keys::kEsc, kEnter},
       " 1",
       0},
      {"a number is marked once",
       Join({Repeat(keys::kRight, 6),
             {kEnter, kEnter, keys::kRight, kEnter},
             {keys::kRight},
             {kEnter}}),
       " 7 8 9", 1},
      {"10, 5 and 42",
       Join({Repeat(keys::kRight, 9),
             {kEnter},
             Repeat(keys::kLeft, 5),
             {kEnter},
             Repeat(keys::kDown, 4),
             Repeat(keys::kLeft, 3),
             {kEnter}}),
       "10 542", 0},
  };
  for (const auto& c : cases) {
    // A fresh rig per case puts the cursor back on 1 and starts the tone count at zero.
    GameRig rig;
    rig.values.spot_count = static_cast<int>(c.picks.size() / 2);
    // Leftovers from an earlier round: picking has to clear both the string and the count, or the
    // exact comparisons below fail.
    rig.values.picks = "stale";
    rig.values.mark_count = 9;
    rig.platform.PressKeys(c.keys);
    SCOPED_TRACE(c.what);
    // False here would mean picking still wanted a key after the script ended, so too few marks
    // were accepted.
    ASSERT_TRUE(rig.Run([&] { PickNumbers(rig.console, rig.values); }));
    EXPECT_EQ(rig.values.picks, c.picks);
    EXPECT_EQ(rig.values.mark_count, rig.values.spot_count);
    EXPECT_EQ(rig.ErrorTones(), c.error_tones);
    // No key may be left over either: picking ends on the very Enter that marks the last spot.
    EXPECT_EQ(rig.platform.keys_left(), 0u);
  }
}

TEST(Picking, CellColoursFollowTheCursorAndTheMarks) {
  GameRig rig;
  // Three spots with only one marked keep picking unfinished, so the script runs out, Run returns
  // false and the screen stays as the last key left it.
  rig.values.spot_count = 3;
  rig.platform.PressKeys({kEnter, keys::kRight});  // mark 1, move to 2
  EXPECT_FALSE(rig.Run([&] { PickNumbers(rig.console, rig.values); }));
  EXPECT_EQ(ColorsOf(rig.console.screen(), 1), kMarkedColors);
  EXPECT_EQ(ColorsOf(rig.console.screen(), 2), kCursorOnPlain);
  EXPECT_EQ(CellText(rig.console.screen(), 2), " 2  ");

  // Coming back to 1 shows both halves of a move: the marked cell regains the highlight and keeps
  // its red, and 2 drops to its plain colours.
  GameRig back;
  back.values.spot_count = 3;
  back.platform.PressKeys({kEnter, keys::kRight, keys::kLeft});
  EXPECT_FALSE(back.Run([&] { PickNumbers(back.console, back.values); }));
  EXPECT_EQ(ColorsOf(back.console.screen(), 1), kCursorOnMarked);
  EXPECT_EQ(ColorsOf(back.console.screen(), 2), kPlainColors);
}

TEST(Picking, TheLastMarkBlanksThePromptsAndTakesTheStake) {
  const struct {
    double bankroll;
    double bet;
    // Six columns, 70 to 75, so shorter amounts are padded with blanks.
    std::string shown;  // row 11 from column 70
  } cases[] = {
      {500, 10, "$490  "},
      {500, 0, "$500  "},
      {5, 10, "-$5   "},  // a debt keeps its minus in front of the "$"
      {1, 5, "-$4   "},
  };
  for (const auto& c : cases) {
    GameRig rig;
    // With a single spot the first Enter is also the last, which ends picking and takes the stake.
    rig.values.spot_count = 1;
    rig.values.bankroll = c.bankroll;
    rig.values.bet = c.bet;
    rig.platform.PressKeys({keys::kRight, keys::kRight, kEnter});
    ASSERT_TRUE(rig.Run([&] { PickNumbers(rig.console, rig.values); }));
    const ScreenBuffer& s = rig.console.screen();
    // The stake is taken in full even when it exceeds the bankroll: 5 less 10 leaves -5.
    EXPECT_EQ(rig.values.bankroll, c.bankroll - c.bet);
    EXPECT_EQ(RowText(s, 10, 68, 75), "You have");
    EXPECT_EQ(RowText(s, 11, 70, 75), c.shown);
    EXPECT_EQ(RowText(s, 2), std::string(80, ' '));
    // Blank text alone would not show the colour, so the backgrounds of both prompt rows are
    // checked across all 80 columns.
    EXPECT_EQ(BackgroundRow(s, 2), std::string(80, '1'));
    EXPECT_EQ(BackgroundRow(s, 3), std::string(80, '1'));
    EXPECT_EQ(ColorsOf(s, 3), kMarkedColors);  // the last mark loses the highlight
    EXPECT_EQ(CellText(s, 3), " 3  ");
  }
}

}  // namespace
}  // namespace pickadoro
