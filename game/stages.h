// The stages of a game round, each on the console and the game's values, in the order they run.
#pragma once

#include <string_view>

#include "console/console.h"
#include "game/game_values.h"

namespace pickadoro {

// The fast-draw key: a capital letter no screen names. Read as a one-character
// key in bet selection it sets the draw delay to 0 for the rest of the game
// (and, like every key that list refuses, sounds the error tone); "f" and
// extended keys are ordinary refused keys.
inline constexpr std::string_view kFastDrawKey = "F";

// Board, stake window and bankroll line; Up/Down (or "8"/"2") move the
// highlight held in the cursor row, Enter sets the bet. Empties the win chart.
void SelectBet(Console& console, GameValues& values);

// Board and the list of counts 1 to 15; Enter sets the spot count. Resets the
// catch count and the win amount.
void SelectSpotCount(Console& console, GameValues& values);

// Board cursor over the 80 numbers; Enter marks. After the spot count-th mark
// the prompt rows are blanked, the bet is taken from the bankroll and the
// bankroll line is written.
void PickNumbers(Console& console, GameValues& values);

// Draws and lights 20 different numbers, each after a wait of the draw delay,
// and counts the hits among the picks in the catch count.
void DrawNumbers(Console& console, GameValues& values);

// The win amount for the spot count, catch count and bet.
void ComputePayout(GameValues& values);

// Win announcement, chart strip, clock line and "Play Again?"; returns the
// answer after adding the win amount to the bankroll.
Answer ShowRoundResult(Console& console, GameValues& values);

// What follows a settled round.
enum class NextRound { kReplay, kNewBet, kGameOver };

// After the settlement: the broke screen when the bankroll is not above 0
// (whatever the answer), the quitting screen for No, else "Same Bet?".
NextRound FinishRound(Console& console, const GameValues& values, Answer play_again);

// "Same Bet?" over the "Play Again?" box, with the clock kept up to date.
Answer AskSameBet(Console& console);

// Fresh board with the picks marked again; takes the bet from the bankroll
// again without comparing the two.
void SetUpReplay(Console& console, GameValues& values);

// The closing screens; each ends with a 3-second wait.
void ShowBrokeScreen(Console& console);
void ShowQuittingScreen(Console& console, const GameValues& values);

}  // namespace pickadoro
