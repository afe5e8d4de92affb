// One game at the Keno table, from the first stake to the closing screen.
#pragma once

#include "console/console.h"

namespace pickadoro {

void PlayGame(Console& console);

}  // namespace pickadoro
