// PlayGame: the round loop from the first stake to the closing screen.
#include "game/play_game.h"

#include "game/stages.h"

namespace pickadoro {

void PlayGame(Console& console) {
  GameValues values;  // 500 dollars, a draw delay of 1, nothing won yet
  NextRound next = NextRound::kNewBet;
  while (next != NextRound::kGameOver) {
    if (next == NextRound::kNewBet) {
      SelectBet(console, values);
      SelectSpotCount(console, values);
      PickNumbers(console, values);
    } else {
      SetUpReplay(console, values);
    }
    DrawNumbers(console, values);
    ComputePayout(values);
    const Answer answer = ShowRoundResult(console, values);
    next = FinishRound(console, values, answer);
  }
}

}  // namespace pickadoro
