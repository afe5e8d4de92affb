// The timed wait that swallows keys.
#pragma once

#include "console/console.h"

namespace pickadoro {

// Pauses until the time of day has passed its start value by more than the
// given seconds; every key pressed meanwhile is taken and thrown away.
void WaitSeconds(Console& console, int seconds);

}  // namespace pickadoro
