// The two waits: for a key, and the timed wait that swallows keys.
#pragma once

#include <string>

#include "console/console.h"

namespace pickadoro {

// Polls until a key arrives and returns it.
std::string WaitKey(Console& console);

// Pauses until the time of day has passed its start value by more than the
// given seconds; every key pressed meanwhile is taken and thrown away. A time
// of day that does not get there (it starts again at midnight, is set back or
// stops) ends the wait as late as a running one would at most: one clock step
// after the seconds, on the monotonic clock.
void WaitSeconds(Console& console, int seconds);

}  // namespace pickadoro
