// The wait for a key and the timed wait that swallows keys.
#include "screen/wait.h"

#include <cmath>

namespace pickadoro {
namespace {

// The time of day in whole clock steps, so that "more than the start value plus
// the seconds" is decided exactly, not by single-precision rounding.
long Hundredths(Console& console) { return std::lround(console.TimeOfDay() * 100.0); }

}  // namespace

std::string WaitKey(Console& console) {
  for (;;) {
    std::string key = console.PollKey();
    if (!key.empty()) return key;
  }
}

void WaitSeconds(Console& console, int seconds) {
  console.Ask(console.note().screen, WaitsFor::kNothing);
  const long start = Hundredths(console);
  const long end = start + 100L * seconds;
  // By this moment on the monotonic clock a running time of day has passed the
  // end, since its start value lags the true time by less than a step. So the
  // wait sleeps until then (or a key), and ends then at the latest: also when
  // the time of day did not get there, having started again at midnight, gone
  // back or stopped.
  const double deadline = console.Elapsed() + seconds + kClockStep;
  for (;;) {
    console.WakeAt(deadline);
    (void)console.PollKey();
    if (Hundredths(console) > end) return;
    if (console.Elapsed() >= deadline) return;
  }
}

}  // namespace pickadoro
