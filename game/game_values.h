// The values one game's stages share, and the two-character number entries they are kept in.
#pragma once

#include <string>
#include <string_view>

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

// The answer to "Play Again?" and "Same Bet?".
enum class Answer { kYes, kNo };

// The two characters of n (1 to 80): " 7", "42".
std::string NumberEntry(int n);

// Whether entry equals one of the two-character groups at offsets 0, 2, 4, ...
// of entries; two characters that straddle a group boundary never match.
bool HasEntry(std::string_view entries, std::string_view entry);

}  // namespace pickadoro
