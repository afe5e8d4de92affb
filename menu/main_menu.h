// The program's outermost loop: the board, the main menu and the screens it leads to.
#pragma once

#include "console/console.h"

namespace pickadoro {

// Never returns: the program ends in ExitProgram (a ProgramExit is thrown).
[[noreturn]] void MainMenu(Console& console);
void MenuDown(Console& console);
void MenuUp(Console& console);
[[noreturn]] void ExitProgram(Console& console);

}  // namespace pickadoro
