// The values one game's stages share.
#pragma once

#include <string>

#include "screen/number_entries.h"
#include "screen/yes_no_prompt.h"

namespace pickadoro {

inline constexpr double kStartingBankroll = 500;

// Everything a game knows, owned by one call of PlayGame. Amounts are whole
// dollars held as doubles; picks and draw are strings of number entries.
struct GameValues {
  double bankroll = kStartingBankroll;
  double bet = 0;
  double win_amount = 0;
  int draw_delay = 1;  // seconds before each drawn number; 0 after the fast-draw key
  int spot_count = 0;
  std::string picks;
  int mark_count = 0;
  int catch_count = 0;
  std::string draw;
  std::string win_chart;
};

}  // namespace pickadoro
