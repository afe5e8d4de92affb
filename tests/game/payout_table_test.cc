// The payout table: its notable cells, the cap, and everything it does not pay.
#include "game/payout_table.h"

#include <gtest/gtest.h>

namespace pickadoro {
namespace {

TEST(PayoutTable, WinAmounts) {
  const struct {
    int spots;
    int catches;
    double bet;
    double win;
  } cases[] = {
      {1, 1, 10, 30},      {1, 0, 10, 0},    {2, 1, 10, 0},      {2, 2, 5, 60},
      {3, 2, 1, 1},        {3, 3, 10, 430},  {6, 6, 10, 15000},  {7, 7, 5, 40000},
      {7, 7, 10, 50000},   {8, 8, 1, 18500}, {8, 8, 5, 50000},   {8, 5, 1, 9},
      {9, 5, 1, 4},        {9, 9, 1, 18500}, {10, 4, 10, 0},     {10, 5, 1, 2},
      {11, 5, 10, 0},      {11, 6, 1, 8},    {12, 6, 1, 5},      {13, 6, 1, 1},
      {14, 6, 1, 1},       {15, 6, 10, 10},  {15, 14, 1, 25000}, {15, 15, 1, 25000},
      {15, 15, 10, 50000}, {13, 8, 10, 800}, {12, 10, 5, 12000}, {5, 5, 0, 0},
      {15, 15, 0, 0},      {0, 0, 10, 0},    {16, 6, 10, 0},     {-1, 1, 10, 0},
      {5, 6, 10, 0},       {15, 16, 10, 0},  {4, -1, 10, 0},     {6, 5, 10, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinAmount(c.spots, c.catches, c.bet), c.win)
        << c.spots << " spots, " << c.catches << " catches, bet " << c.bet;
  }
}

TEST(PayoutTable, EveryCatchFromTheFewestPayingUpPaysAndNothingBelow) {
  const int fewest[kMaxSpots + 1] = {0, 1, 2, 2, 2, 3, 3, 4, 5, 5, 5, 6, 6, 6, 6, 6};
  EXPECT_EQ(FewestPayingCatch(0), 0);
  EXPECT_EQ(FewestPayingCatch(16), 0);
  for (int s = 1; s <= kMaxSpots; ++s) {
    EXPECT_EQ(FewestPayingCatch(s), fewest[s]) << s;
    for (int k = 0; k <= s; ++k) {
      EXPECT_EQ(Multiplier(s, k) > 0, k >= fewest[s]) << s << " spots, " << k << " catches";
    }
  }
}

}  // namespace
}  // namespace pickadoro
