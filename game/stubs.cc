// Placeholder until the game is written.
#include "game/play_game.h"

namespace pickadoro {

void PlayGame(Console&) {}

}  // namespace pickadoro
