// After the settlement: "Same Bet?", the replay set-up, and the broke and quitting screens.
#include <string>
#include <string_view>

#include "console/number_format.h"
#include "game/game_lines.h"
#include "game/stages.h"
#include "screen/board.h"
#include "screen/draw_window.h"
#include "screen/facts.h"
#include "screen/number_entries.h"
#include "screen/wait.h"
#include "screen/yes_no_prompt.h"

namespace pickadoro {
namespace {

// "Same Bet?"
constexpr ColorSetting kPromptColors = Blinking(Color::kLightGreen);

// The closing screens.
constexpr Rect kClosingWindow{.top = 11, .left = 23, .bottom = 13, .right = 57};
constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 25;
constexpr std::string_view kBrokeTune = "O2l8ggl7el8aL4gL5e";
constexpr int kClosingWait = 3;

// Over the "Play Again?" box: " Same Bet? " covers "Play Again?", " (Y or N) " covers "(Y or N)".
void WriteSameBetPrompt(Console& console) {
  console.SetColors(kPromptColors, kWindowBackground);
  console.MoveCursor(kSameBet.row, kSameBet.col);
  console.WriteText(kSameBet.text, LineEnd::kYes);
  console.MoveCursor(3, 3);
  console.WriteText(" (Y or N) ", LineEnd::kYes);
}

void DrawClosingWindow(Console& console) {
  DrawWindow(console, kClosingWindow, Color::kBlack, kWindowBackground);
}

}  // namespace

Answer AskSameBet(Console& console) {
  WriteSameBetPrompt(console);
  console.Ask(ScreenKind::kSameBet, WaitsFor::kYesNo);
  return AskYesNo(console, [&](const std::string& /*key*/) {
    // Arrows included: the strip does not scroll here.
    console.PlayErrorTone();
    WriteSameBetPrompt(console);
  });
}

NextRound FinishRound(Console& console, const GameValues& values, Answer play_again) {
  if (values.bankroll <= 0) {
    ShowBrokeScreen(console);
    return NextRound::kGameOver;
  }
  if (play_again == Answer::kNo) {
    ShowQuittingScreen(console, values);
    return NextRound::kGameOver;
  }
  return AskSameBet(console) == Answer::kYes ? NextRound::kReplay : NextRound::kNewBet;
}

void SetUpReplay(Console& console, GameValues& values) {
  DrawBoard(console);
  values.catch_count = 0;
  values.win_amount = 0;
  values.win_chart.clear();
  BlankPromptRows(console);
  values.bankroll -= values.bet;
  WriteBankrollLine(console, values.bankroll);
  ScreenNote& note = console.EditNote();
  note.spots = values.spot_count;
  note.replay = true;
  ++note.round;
  for (std::size_t i = 0; i < EntryCount(values.picks); ++i) {
    const int n = static_cast<int>(NumberValue(EntryAt(values.picks, i)));
    const CellPosition cell = BoardCell(n);
    console.MoveCursor(cell.row, cell.col);
    console.SetColors(kMarked, kBoardBackground);
    console.WriteNumber(n, LineEnd::kYes);
    console.EditNote().marked.push_back(n);
  }
}

void ShowBrokeScreen(Console& console) {
  console.SetColors(kKeep, Color::kBlue);
  console.ClearScreen();
  DrawClosingWindow(console);
  console.MoveCursor(kMessageRow, kMessageColumn);
  console.WriteText("Sorry, you lost all your money.", LineEnd::kYes);
  console.Ask(ScreenKind::kBroke, WaitsFor::kNothing);
  console.PlayTune(kBrokeTune);
  WaitSeconds(console, kClosingWait);
}

void ShowQuittingScreen(Console& console, const GameValues& values) {
  // The background is still the strip's 1.
  console.SetColors(Color::kBlue, kKeep);
  console.ClearScreen();
  DrawClosingWindow(console);
  console.MoveCursor(kMessageRow, kMessageColumn);
  console.WriteText("You are quitting with ");
  // The game only quits above 0, so this is always "$" over the sign position.
  WriteDollars(console, values.bankroll, kMessageColumn + 22);
  console.Ask(ScreenKind::kQuitting, WaitsFor::kNothing);
  WaitSeconds(console, kClosingWait);
}

}  // namespace pickadoro
