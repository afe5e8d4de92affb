// How often each catch comes up when 20 of the 80 numbers are drawn, and what a stake earns back.
#pragma once

#include <cstdint>

#include "game/game_values.h"

namespace pickadoro {

// Of all C(80, 20) draws, how many catch exactly `caught` of `spots` marked numbers.
std::uint64_t CatchWays(int spots, int caught);
// C(80, 20), every possible draw.
std::uint64_t AllDraws();
double CatchProbability(int spots, int caught);
// The average win per dollar staked, with the cap that applies at this stake.
double ReturnToPlayer(int spots, double stake);

}  // namespace pickadoro
