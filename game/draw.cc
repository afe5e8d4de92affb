// The draw: 20 different numbers lit one by one in hit or miss colours.
#include <cmath>
#include <string>
#include <string_view>

#include "game/game_lines.h"
#include "game/stages.h"
#include "screen/board.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kDrawnNumbers = 20;
constexpr int kHighestNumber = 80;
constexpr int kBoard = 7;
constexpr int kHit = 28;  // 12, blinking
constexpr int kMiss = 14;
constexpr std::string_view kHitTune = "o2l16g";
constexpr std::string_view kMissTune = "O1l40g";

// A uniform candidate from 1 to 80; the generator is reseeded from the clock
// before every one, rejected ones included.
int Candidate(Console& console) {
  console.Reseed(static_cast<double>(console.TimeOfDay()));
  return static_cast<int>(std::floor(console.RandomFraction() * kHighestNumber)) + 1;
}

}  // namespace

void DrawNumbers(Console& console, GameValues& values) {
  BlankPromptRows(console);
  console.SetColors(kKeep, kBoard);
  values.draw.clear();
  for (int lit = 0; lit < kDrawnNumbers;) {
    const int n = Candidate(console);
    const std::string entry = NumberEntry(n);
    if (HasEntry(values.draw, entry)) continue;
    values.draw += entry;
    const CellPosition cell = BoardCell(n);
    console.MoveCursor(cell.row, cell.col);
    const bool hit = HasEntry(values.picks, entry);
    console.SetColors(hit ? kHit : kMiss, kKeep);
    WaitSeconds(console, values.draw_delay);
    console.WriteNumber(n);
    console.PlayTune(hit ? kHitTune : kMissTune);
    if (hit) ++values.catch_count;
    ++lit;
  }
}

}  // namespace pickadoro
