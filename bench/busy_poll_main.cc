// The measurement's comparison twin: the terminal program, but every idle poll returns at once.
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "menu/main_menu.h"
#include "terminal/terminal_platform.h"

namespace pickadoro::bench {
namespace {

// Polls the keyboard without a pause, as a program that never idles would: the
// measurement shows what the real platform's idle waits save against it.
class BusyPollPlatform final : public TerminalPlatform {
 public:
  // A wait until now: the input and the signals are looked at, nothing sleeps.
  void Idle(IdleKind) override { TerminalPlatform::IdleUntil(Elapsed()); }
  void IdleUntil(double) override { TerminalPlatform::IdleUntil(Elapsed()); }
};

}  // namespace
}  // namespace pickadoro::bench

// Run from the folder that holds the chart, as the measurement does.
int main() {
  try {
    pickadoro::bench::BusyPollPlatform platform;
    pickadoro::Console console(platform);
    pickadoro::MainMenu(console);
  } catch (const pickadoro::ProgramExit& exit) {
    return exit.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pickadoro_busy_poll: %s\n", error.what());
  }
  return 1;
}
