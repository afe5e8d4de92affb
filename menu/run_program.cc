// One run of the program: every way out of the main menu caught in one place.
#include "menu/run_program.h"

#include <exception>
#include <new>

#include "console/console.h"
#include "menu/main_menu.h"

namespace pickadoro {

ProgramEnd RunProgram(Platform& platform) {
  Console console(platform);
  ProgramEnd end;
  try {
    MainMenu(console);
  } catch (const ProgramExit& exit) {
    end.status = exit.status;
    end.report = exit.report;
  } catch (const std::bad_alloc&) {
    end = {.status = 1, .report = "out of memory", .broke_down = true};
  } catch (const std::exception& error) {
    end = {.status = 1, .report = error.what(), .broke_down = true};
  } catch (...) {
    end = {.status = 1, .report = "unexpected failure", .broke_down = true};
  }
  end.screen = console.screen();
  end.cursor_row = console.CursorRow();
  return end;
}

}  // namespace pickadoro
