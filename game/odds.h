// How often each catch comes up when 20 of the 80 numbers are drawn, and what a stake earns back.
#pragma once

#include <cstdint>

namespace pickadoro {

inline constexpr int kBoardNumbers = 80;
inline constexpr int kDrawnNumbers = 20;

// Of all C(80, 20) draws, how many catch exactly `caught` of `spots` marked numbers.
std::uint64_t CatchWays(int spots, int caught);
// C(80, 20), every possible draw.
std::uint64_t AllDraws();
double CatchProbability(int spots, int caught);
// The average win per dollar staked, with the cap that applies at this stake.
double ReturnToPlayer(int spots, double stake);

}  // namespace pickadoro
