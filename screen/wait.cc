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
  const long start = Hundredths(console);
  const long end = start + 100L * seconds;
  // The time of day starts again at midnight; the monotonic clock carries the
  // wait across it, one clock step later than the time of day would have.
  const double start_elapsed = console.Elapsed();
  // The time of day counts in hundredths, so the wait cannot end before this;
  // from there on the loop looks at the clock every step again.
  const double earliest_end = start_elapsed + seconds - 0.01;
  for (;;) {
    console.WakeAt(earliest_end);
    (void)console.PollKey();
    const long now = Hundredths(console);
    if (now > end) return;
    if (now < start && console.Elapsed() - start_elapsed > seconds + 0.01) return;
  }
}

}  // namespace pickadoro
