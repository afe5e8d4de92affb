// The system's real-time clock as the LocalTime the real platforms hand the console.
#include "posix/local_time.h"

namespace pickadoro {

LocalTime LocalTimeOf(const timespec& moment) {
  tm local{};
  localtime_r(&moment.tv_sec, &local);
  LocalTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.centisecond = static_cast<int>(moment.tv_nsec / 10'000'000);
  return time;
}

}  // namespace pickadoro
