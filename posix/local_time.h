// The system's real-time clock as the LocalTime the real platforms hand the console.
#pragma once

#include <ctime>

#include "console/platform.h"

namespace pickadoro {

// The moment in the local time zone, to the hundredth of a second (cut, not rounded).
LocalTime LocalTimeOf(const timespec& moment);

}  // namespace pickadoro
