// One run of the program on a platform: the console, the main menu, and the way the run ended.
#pragma once

#include <string>

#include "console/platform.h"
#include "console/screen_buffer.h"

namespace pickadoro {

// How a run ended.
struct ProgramEnd {
  int status = 0;
  // One line for standard error once the screen is given back; empty for none.
  std::string report{};
  // The run broke down (out of memory, a failure of the platform) instead of
  // ending its own way; report then says what happened.
  bool broke_down = false;
  // The screen as the program left it, and the cursor's row on it.
  ScreenBuffer screen{};
  int cursor_row = 1;
};

// How the run ended that the exception in flight ended: ProgramExit as it says, any other as a
// breakdown with its reason. Only inside a catch block.
ProgramEnd EndOfCaught();

// Builds a console on the platform and runs the main menu until the program
// ends. Every way out comes back here as the end's status and report: EXIT, a
// file failure, a signal, and any failure that reaches this far.
ProgramEnd RunProgram(Platform& platform);

}  // namespace pickadoro
