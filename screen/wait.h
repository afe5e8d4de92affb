// The two waits: for a key, and the timed wait that swallows keys.
#pragma once

#include <string>

#include "console/console.h"

namespace pickadoro {

// Polls until a key arrives and returns it.
std::string WaitKey(Console& console);

// Pauses until the time of day has passed its start value by more than the
// given seconds; every key pressed meanwhile is taken and thrown away.
void WaitSeconds(Console& console, int seconds);

}  // namespace pickadoro
