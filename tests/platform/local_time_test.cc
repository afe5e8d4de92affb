// The real platforms' clock reading: the local calendar, and hundredths cut, not rounded.
#include "posix/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace pickadoro {
namespace {

TEST(LocalTimeOf, GivesTheLocalCalendarToTheHundredth) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 1994-12-21 23:59:59.999 UTC
  const LocalTime time = LocalTimeOf(timespec{.tv_sec = 788054399, .tv_nsec = 999'999'999});
  EXPECT_EQ(time.year, 1994);
  EXPECT_EQ(time.month, 12);
  EXPECT_EQ(time.day, 21);
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_EQ(time.second, 59);
  EXPECT_EQ(time.centisecond, 99);
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace pickadoro
