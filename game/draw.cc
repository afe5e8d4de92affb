// The draw: 20 different numbers lit one by one in hit or miss colours.
#include <string_view>

#include "game/game_lines.h"
#include "game/stages.h"
#include "screen/board.h"
#include "screen/number_entries.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr std::string_view kHitTune = "o2l16g";
constexpr std::string_view kMissTune = "O1l40g";

}  // namespace

// Counts hits on top of the catch_count it is given, so that must be zero on entry for
// ComputePayout to see this round's catches alone.
void DrawNumbers(Console& console, GameValues& values) {
  BlankPromptRows(console);
  console.SetColors(kKeep, kBoardBackground);
  values.draw.clear();
  console.Ask(ScreenKind::kDraw, WaitsFor::kNothing);
  for (int lit = 0; lit < kDrawnNumbers; ++lit) {
    const int n = DrawNewNumber(console, values.draw);
    const CellPosition cell = BoardCell(n);
    console.MoveCursor(cell.row, cell.col);
    // Entries are two characters wide and compared at even offsets, so picks "1525" match 15 and
    // 25 but not 52.
    const bool hit = HasEntry(values.picks, NumberEntry(n));
    // Only the foreground changes here; the background stays as set before the loop.
    console.SetColors(hit ? kHit : kMiss, kKeep);
    WaitSeconds(console, values.draw_delay);
    console.WriteNumber(n);
    console.EditNote().drawn.push_back(n);
    console.PlayTune(hit ? kHitTune : kMissTune);
    if (hit) ++values.catch_count;
  }
}

}  // namespace pickadoro
