// The personal number picker: 1 to 15 distinct numbers for a real Keno game.
#pragma once

#include "console/console.h"

namespace pickadoro {

void PickPersonalNumbers(Console& console);

}  // namespace pickadoro
