// Keys that several screens read alike.
#pragma once

#include <string_view>

namespace pickadoro {

// In the lists (the main menu, the stake and count lists, the chart viewer and
// strip) the digit keys act as the arrows: the Up arrow or "8".
bool IsUp(std::string_view key);
// The Down arrow or "2".
bool IsDown(std::string_view key);

// The keys of "Press Esc or Q to exit.": Esc, "q" or "Q".
bool IsExitKey(std::string_view key);

}  // namespace pickadoro
