// One run of the program: every way out of the main menu caught in one place.
#include "menu/run_program.h"

#include <exception>
#include <new>

#include "console/console.h"
#include "menu/main_menu.h"

namespace pickadoro {

ProgramEnd EndOfCaught() {
  try {
    throw;
  } catch (const ProgramExit& exit) {
    return {.status = exit.status, .report = exit.report};
  } catch (const std::bad_alloc&) {
    return {.status = 1, .report = "out of memory", .broke_down = true};
  } catch (const std::exception& error) {
    return {.status = 1, .report = error.what(), .broke_down = true};
  } catch (...) {
    return {.status = 1, .report = "unexpected failure", .broke_down = true};
  }
}

ProgramEnd RunProgram(Platform& platform) {
  Console console(platform);
  ProgramEnd end;
  try {
    MainMenu(console);
  } catch (...) {
    end = EndOfCaught();
  }
  end.screen = console.screen();
  end.cursor_row = console.CursorRow();
  return end;
}

}  // namespace pickadoro
