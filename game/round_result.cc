// The round result: the win announcement, the scrolling chart strip, the clock line and "Play
// Again?".
#include <array>
#include <string>
#include <string_view>

#include "game/game_lines.h"
#include "game/stages.h"
#include "info/win_chart.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/yes_no_prompt.h"

namespace pickadoro {
namespace {

constexpr std::string_view kWinTune = "o2 l12 g p24 l16 g g o3 p64 l2 d";
constexpr ColorSetting kWinColors = Blinking(Color::kLightGreen);
constexpr int kStripRow = 23;
constexpr int kStripColumn = 14;
constexpr int kLastStripPosition = 117;  // shows chart lines 117 and 118
constexpr Rect kPlayAgainBox{.top = 1, .left = 2, .bottom = 4, .right = 14};

// The first chart line of each spot count's section, by spot count - 1.
constexpr std::array<int, 15> kSectionStart = {2,  6,  10, 15, 21, 27, 34, 41,
                                               48, 56, 65, 74, 84, 95, 107};

int StripStart(int spot_count) {
  if (spot_count < 1 || spot_count > static_cast<int>(kSectionStart.size())) spot_count = 1;
  return kSectionStart[static_cast<std::size_t>(spot_count - 1)];
}

void AnnounceWin(Console& console, double win_amount) {
  console.PlayTune(kWinTune);
  console.MoveCursor(kYouWon.row, kYouWon.col);
  console.SetColors(kWinColors, kScreenBackground);
  console.WriteText(kYouWon.text, LineEnd::kYes);
  console.MoveCursor(kKeep, kYouWon.col);
  console.WriteText("$");
  console.WriteNumber(win_amount, LineEnd::kYes);
}

void DrawPlayAgainBox(Console& console) {
  DrawWindow(console, kPlayAgainBox, Color::kBlack, kWindowBackground);
  console.MoveCursor(kPlayAgain.row, kPlayAgain.col);
  console.WriteText(kPlayAgain.text, LineEnd::kYes);
  console.MoveCursor(3, 4);
  console.WriteText("(Y or N)", LineEnd::kYes);
}

void WriteScrollHint(Console& console) {
  // The whole screen scrolls with the strip's last line end onto row 25 otherwise.
  console.SetViewport(1, 25);
  console.SetColors(Color::kWhite, Color::kGreen);
  console.MoveCursor(22, 15);
  console.WriteText("Use the arrow keys to scroll the win chart. \x18 \x19", LineEnd::kYes);
}

// Chart lines position and position + 1 on rows 23 and 24, from the cursor at
// row 23, column 14; a short chart leaves what it does not cover as it was.
void WriteStrip(Console& console, const std::string& chart, int position) {
  std::string first = ChartLine(chart, position);
  std::string second = ChartLine(chart, position + 1);
  console.WriteText(first, LineEnd::kYes);
  console.MoveCursor(kKeep, kStripColumn);
  console.WriteText(second, LineEnd::kYes);
  console.MoveCursor(kKeep, kStripColumn);
  ScreenNote& note = console.EditNote();
  note.chart = {std::move(first), std::move(second)};
  note.chart_row = kStripRow;
  note.chart_col = kStripColumn;
}

void ScrollStrip(Console& console, const std::string& chart, int position) {
  console.MoveCursor(kStripRow, kStripColumn);
  WriteStrip(console, chart, position);
}

// Waits for Y or N while the strip scrolls between 0 and 117. At 0 only Up and
// "8" are silent; at 117 every key but the answers is silent, yet Up still scrolls.
Answer PlayAgain(Console& console, const std::string& chart, int position) {
  return AskYesNo(console, [&](const std::string& key) {
    if (IsUp(key)) {
      // At the top Up and "8" are silent.
      if (position >= 1) ScrollStrip(console, chart, --position);
    } else if (position < kLastStripPosition) {
      if (IsDown(key)) {
        ScrollStrip(console, chart, ++position);
      } else {
        console.PlayErrorTone();
      }
    }
    // At the bottom every other key is silent, Down included.
  });
}

}  // namespace

Answer ShowRoundResult(Console& console, GameValues& values) {
  if (values.win_amount > 0) AnnounceWin(console, values.win_amount);
  LoadWinChart(console, values.win_chart);
  const int position = StripStart(values.spot_count);
  DrawPlayAgainBox(console);
  WriteClockLine(console);
  WriteScrollHint(console);
  console.MoveCursor(kStripRow, kStripColumn);
  console.SetColors(kKeep, Color::kBlue);
  WriteStrip(console, values.win_chart, position);
  ScreenNote& note = console.EditNote();
  note.catches = values.catch_count;
  note.win = values.win_amount;
  console.Ask(ScreenKind::kPlayAgain, WaitsFor::kYesNo);
  const Answer answer = PlayAgain(console, values.win_chart, position);
  values.bankroll += values.win_amount;
  return answer;
}

}  // namespace pickadoro
