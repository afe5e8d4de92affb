// The timed wait that swallows keys.
#include "screen/wait.h"

namespace pickadoro {

void WaitSeconds(Console& console, int seconds) {
  const float start = console.TimeOfDay();
  // The time of day starts again at midnight; the monotonic clock carries the
  // wait across it, one clock step later than the time of day would have.
  const double start_elapsed = console.Elapsed();
  // The time of day counts in hundredths, so the wait cannot end before this;
  // from there on the loop looks at the clock every step again.
  const double earliest_end = start_elapsed + seconds - 0.01;
  for (;;) {
    console.WakeAt(earliest_end);
    (void)console.PollKey();
    const float now = console.TimeOfDay();
    if (now > start + static_cast<float>(seconds)) return;
    if (now < start && console.Elapsed() - start_elapsed > seconds + 0.01) return;
  }
}

}  // namespace pickadoro
