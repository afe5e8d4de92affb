// The rules page.
#pragma once

#include "console/console.h"

namespace pickadoro {

// Writes the rules into the window the menu has drawn and waits for any key.
void ShowRules(Console& console);

}  // namespace pickadoro
