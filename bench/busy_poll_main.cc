// The measurement's comparison twin: the terminal program, but every idle poll returns at once.
#include <cstdio>
#include <exception>

#include "menu/run_program.h"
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

int main() {
  pickadoro::ProgramEnd end;
  try {
    pickadoro::bench::BusyPollPlatform platform;
    end = pickadoro::RunProgram(platform);
  } catch (const std::exception& error) {
    end = {.status = 1, .report = error.what()};
  }
  if (!end.report.empty()) std::fprintf(stderr, "pickadoro_busy_poll: %s\n", end.report.c_str());
  return end.status;
}
