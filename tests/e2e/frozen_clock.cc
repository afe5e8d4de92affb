// A wall clock that stands still, for LD_PRELOAD: clock_gettime(CLOCK_REALTIME), gettimeofday
// and time all give the moment FROZEN_CLOCK_AT names (seconds since the epoch, a fraction
// allowed), or without it the first moment read. Every other clock runs on as usual.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

using ClockGetTime = int (*)(clockid_t, timespec*);

ClockGetTime RealClockGetTime() {
  static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

timespec Frozen() {
  static std::once_flag once;
  static timespec frozen{};
  std::call_once(once, [] {
    if (const char* at = std::getenv("FROZEN_CLOCK_AT"); at != nullptr && *at != '\0') {
      const double seconds = std::strtod(at, nullptr);
      const double whole = std::floor(seconds);
      frozen.tv_sec = static_cast<time_t>(whole);
      frozen.tv_nsec = static_cast<long>(std::lround((seconds - whole) * 1e9)) % 1'000'000'000L;
    } else if (RealClockGetTime() != nullptr) {
      RealClockGetTime()(CLOCK_REALTIME, &frozen);
    }
  });
  return frozen;
}

bool IsWallClock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  if (IsWallClock(clock)) {
    *now = Frozen();
    return 0;
  }
  ClockGetTime real = RealClockGetTime();
  return real != nullptr ? real(clock, now) : -1;
}

// The C library declares the time never null.
int gettimeofday(timeval* now, void* /*zone*/) noexcept {
  const timespec frozen = Frozen();
  now->tv_sec = frozen.tv_sec;
  now->tv_usec = static_cast<suseconds_t>(frozen.tv_nsec / 1000);
  return 0;
}

time_t time(time_t* now) noexcept {
  const time_t seconds = Frozen().tv_sec;
  if (now != nullptr) *now = seconds;
  return seconds;
}

}  // extern "C"
