// The payout table and the win it gives.
#include "game/payout_table.h"

#include <array>

namespace pickadoro {
namespace {

// Row s - 1 holds spot count s; column k holds catch count k. Zero pays nothing.
constexpr std::array<std::array<int, kMaxSpots + 1>, kMaxSpots> kMultipliers{{
    {0, 3},
    {0, 0, 12},
    {0, 0, 1, 43},
    {0, 0, 1, 3, 125},
    {0, 0, 0, 1, 11, 800},
    {0, 0, 0, 1, 4, 100, 1500},
    {0, 0, 0, 0, 2, 20, 300, 8000},
    {0, 0, 0, 0, 0, 9, 80, 1500, 18500},
    {0, 0, 0, 0, 0, 4, 44, 320, 3000, 18500},
    {0, 0, 0, 0, 0, 2, 20, 130, 1000, 4000, 19000},
    {0, 0, 0, 0, 0, 0, 8, 80, 360, 2000, 12500, 19500},
    {0, 0, 0, 0, 0, 0, 5, 30, 200, 900, 2400, 13000, 25000},
    {0, 0, 0, 0, 0, 0, 1, 20, 80, 600, 2000, 8000, 19000, 25000},
    {0, 0, 0, 0, 0, 0, 1, 10, 40, 300, 900, 3000, 12000, 20000, 25000},
    {0, 0, 0, 0, 0, 0, 1, 7, 28, 100, 280, 2000, 7000, 22000, 25000, 25000},
}};

}  // namespace

int Multiplier(int spot_count, int catch_count) {
  if (spot_count < 1 || spot_count > kMaxSpots) return 0;
  if (catch_count < 0 || catch_count > spot_count) return 0;
  // A catch count of 3 with 4 spots reads row 3, column 3, which is 3. The checks above keep both
  // indexes inside the table; the columns a short row leaves out are zero.
  return kMultipliers[static_cast<std::size_t>(spot_count - 1)]
                     [static_cast<std::size_t>(catch_count)];
}

int FewestPayingCatch(int spot_count) {
  // A spot count of 5 tries 1 and 2, finds 0, and returns 3. Above 15 or below 1 the loop never
  // runs.
  for (int k = 1; k <= spot_count && spot_count <= kMaxSpots; ++k) {
    if (Multiplier(spot_count, k) > 0) return k;
  }
  return 0;
}

double WinAmount(int spot_count, int catch_count, double bet) {
  double win = bet * static_cast<double>(Multiplier(spot_count, catch_count));
  // Seven catches of 7 at a bet of 10 give 80000, cut to 50000; below 7 spots the product stands
  // as it is.
  if (spot_count >= kFirstCappedSpotCount && win > kWinCap) win = kWinCap;
  return win;
}

}  // namespace pickadoro
