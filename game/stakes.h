// The stakes a round can be played at, in whole dollars, in the order the stake window lists
// them after "NO BET". The game, the win chart and the manual page all take them from here.
#pragma once

#include <array>
#include <string>

namespace pickadoro {

inline constexpr std::array<int, 3> kStakes = {1, 5, 10};

// A stake as the stake window shows it: "$5.00".
inline std::string StakeText(int dollars) { return "$" + std::to_string(dollars) + ".00"; }

}  // namespace pickadoro
