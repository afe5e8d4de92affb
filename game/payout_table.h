// The payout table: whole-number multipliers by spot count and catch count, and the capped win.
#pragma once

namespace pickadoro {

inline constexpr int kMaxSpots = 15;
// The most a round can win with 7 spots or more.
inline constexpr double kWinCap = 50000;
inline constexpr int kFirstCappedSpotCount = 7;

// The multiplier of the cell, or 0 where the table pays nothing (including
// spot counts outside 1 to 15 and catch counts outside 0 to the spot count).
int Multiplier(int spot_count, int catch_count);

// The fewest catches that pay for the spot count; 0 for a spot count outside 1 to 15.
int FewestPayingCatch(int spot_count);

// bet x multiplier, capped at kWinCap for 7 spots and more; 0 where nothing is paid.
double WinAmount(int spot_count, int catch_count, double bet);

}  // namespace pickadoro
