// The payout table: every cell against a typed-in copy, its notable cells, the cap, and everything
// it does not pay.
#include "game/payout_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The payout table typed in by hand, apart from the program's own: for each spot count the fewest
// catch that pays,
// then the multiplier for 0, 1, 2, ... catches (0 where nothing is paid).
struct Row {
  int fewest;
  std::vector<int> multipliers;
};
const Row kTable[kMaxSpots + 1] = {
    {0, {}},
    /*  1 */ {1, {0, 3}},
    /*  2 */ {2, {0, 0, 12}},
    /*  3 */ {2, {0, 0, 1, 43}},
    /*  4 */ {2, {0, 0, 1, 3, 125}},
    /*  5 */ {3, {0, 0, 0, 1, 11, 800}},
    /*  6 */ {3, {0, 0, 0, 1, 4, 100, 1500}},
    /*  7 */ {4, {0, 0, 0, 0, 2, 20, 300, 8000}},
    /*  8 */ {5, {0, 0, 0, 0, 0, 9, 80, 1500, 18500}},
    /*  9 */ {5, {0, 0, 0, 0, 0, 4, 44, 320, 3000, 18500}},
    /* 10 */ {5, {0, 0, 0, 0, 0, 2, 20, 130, 1000, 4000, 19000}},
    /* 11 */ {6, {0, 0, 0, 0, 0, 0, 8, 80, 360, 2000, 12500, 19500}},
    /* 12 */ {6, {0, 0, 0, 0, 0, 0, 5, 30, 200, 900, 2400, 13000, 25000}},
    /* 13 */ {6, {0, 0, 0, 0, 0, 0, 1, 20, 80, 600, 2000, 8000, 19000, 25000}},
    /* 14 */ {6, {0, 0, 0, 0, 0, 0, 1, 10, 40, 300, 900, 3000, 12000, 20000, 25000}},
    /* 15 */ {6, {0, 0, 0, 0, 0, 0, 1, 7, 28, 100, 280, 2000, 7000, 22000, 25000, 25000}},
};

// Every cell, the fewest paying catch, and every stake's win with the 50,000 cap from 7 spots on,
// against the typed-in table; the tests that compute wins with WinAmount rest on this one.
TEST(PayoutTable, EveryCellAgainstATypedInCopy) {
  EXPECT_EQ(kWinCap, 50000);
  EXPECT_EQ(kFirstCappedSpotCount, 7);
  for (int s = 1; s <= kMaxSpots; ++s) {
    const Row& row = kTable[s];
    ASSERT_EQ(row.multipliers.size(), static_cast<std::size_t>(s) + 1) << s;
    EXPECT_EQ(FewestPayingCatch(s), row.fewest) << s << " spots";
    for (int k = 0; k <= s + 1; ++k) {
      const int multiplier = k <= s ? row.multipliers[static_cast<std::size_t>(k)] : 0;
      SCOPED_TRACE(std::to_string(s) + " spots, " + std::to_string(k) + " catches");
      EXPECT_EQ(Multiplier(s, k), multiplier);
      EXPECT_EQ(multiplier > 0, k >= row.fewest && k <= s);
      for (const double bet : {0.0, 1.0, 5.0, 10.0}) {
        double win = bet * multiplier;
        if (s >= 7 && win > 50000) win = 50000;
        EXPECT_EQ(WinAmount(s, k, bet), win) << "bet " << bet;
      }
    }
  }
  for (int s : {-1, 0, 16}) EXPECT_EQ(FewestPayingCatch(s), 0) << s;
}

}  // namespace
}  // namespace pickadoro
