// The only door to the outside world: display, keyboard, clocks, speaker, entropy.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen_buffer.h"

namespace pickadoro {

// Local wall-clock time, to the hundredth of a second.
struct LocalTime {
  int year = 1994;
  int month = 12;  // 1-12
  int day = 21;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int centisecond = 0;
};

// What the program may do after a poll that found no key.
enum class IdleKind {
  kUntilInput,    // nothing the program does depends on time: block until input or a signal
  kOneClockStep,  // the program watches the clock: sleep at most one clock step (10 ms)
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Never waits. "" when no key is ready; one character for an ordinary key;
  // NUL and the PC scan code for an extended key. Events that are not keys
  // (resize, mouse, unknown codes) are consumed here and never returned.
  virtual std::string ReadKey() = 0;
  // Shows the buffer. Called only when the program is about to wait.
  virtual void Present(const ScreenBuffer& screen) = 0;
  // Called after an empty ReadKey.
  virtual void Idle(IdleKind kind) = 0;
  // Called after an empty ReadKey instead of Idle(kOneClockStep) when the program
  // watches the clock but nothing it watches changes before the given moment
  // (Elapsed() seconds): sleep until input, a signal or that moment.
  virtual void IdleUntil(double elapsed) {
    (void)elapsed;
    Idle(IdleKind::kOneClockStep);
  }
  // Monotonic seconds since an arbitrary origin; never jumps, never wraps.
  virtual double Elapsed() = 0;
  virtual LocalTime Now() = 0;
  // Blocks until Elapsed() reaches the given moment (a tune that holds the program).
  virtual void SleepUntil(double elapsed) = 0;
  // Schedules a square-wave tone; start is on the Elapsed() clock, both in seconds.
  virtual void PlayTone(double start, double frequency, double sounding) = 0;
  // Cuts whatever sounds or is scheduled (at exit).
  virtual void StopSound() = 0;
  // Seed material for the random generator.
  virtual std::uint64_t Entropy() = 0;
  // Throws ProgramExit when the program must end now (a signal asked for it).
  // Long work that does not poll (reading a file) calls it between its steps.
  virtual void CheckForEnd() {}
};

// The end of the program, thrown from anywhere and caught in main() (and tests).
struct ProgramExit {
  int status = 0;
  // One line for standard error once the terminal is given back; empty for none.
  std::string report{};
};

}  // namespace pickadoro
