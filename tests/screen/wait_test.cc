// WaitSeconds: paced by the time of day, swallowing keys, surviving midnight and a clock that
// stops.
#include "screen/wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "support/fake_platform.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;

TEST(WaitSeconds, EndsJustAfterTheGivenSecondsAndSwallowsKeys) {
  const struct {
    int seconds;
    double min_end, max_end;
  } cases[] = {{1, 1.0, 1.02}, {0, 0.0, 0.011}, {3, 3.0, 3.02}, {-1, 0.0, 0.011}};
  for (const auto& c : cases) {
    FakePlatform platform(LocalTime{2026, 12, 23, 10, 0, 0, 37});
    Console console(platform);
    platform.PressKey(keys::kDown, 0.2);
    platform.PressKey("x", 0.3);
    WaitSeconds(console, c.seconds);
    EXPECT_GT(platform.now(), c.min_end) << c.seconds;
    EXPECT_LE(platform.now(), c.max_end) << c.seconds;
    if (c.seconds >= 1) {
      EXPECT_EQ(platform.keys_left(), 0u);
      platform.PressKey("after", platform.now());
      EXPECT_EQ(console.PollKey(), "after");
    }
  }
}

TEST(WaitSeconds, AKeyAtTheVeryEndWakesItButNeverEndsItEarly) {
  for (int seconds : {1, 3}) {
    FakePlatform platform(LocalTime{2026, 12, 23, 10, 0, 0, 37});
    Console console(platform);
    // The time of day then stands exactly the seconds past its start, not beyond.
    platform.PressKey("x", seconds);
    WaitSeconds(console, seconds);
    EXPECT_GT(platform.now(), seconds) << seconds;
  }
}

TEST(WaitSeconds, OneSecondNeverEndsEarlyWhateverTheStartingHundredth) {
  // The time of day is single precision; the end test must still be exact (in
  // single precision 0.32 + 1 is less than 1.32, for one).
  for (int second : {0, 1, 42}) {
    for (int centisecond = 0; centisecond < 100; ++centisecond) {
      FakePlatform platform(LocalTime{2026, 12, 23, 0, 0, second, centisecond});
      Console console(platform);
      WaitSeconds(console, 1);
      ASSERT_NEAR(platform.now(), 1.01, 1e-6) << second << " s, " << centisecond << " cs";
    }
  }
}

TEST(WaitSeconds, EndsAcrossMidnight) {
  FakePlatform platform(LocalTime{2026, 12, 23, 23, 59, 59, 50});
  Console console(platform);
  WaitSeconds(console, 1);
  EXPECT_GT(platform.now(), 1.0);
  EXPECT_LT(platform.now(), 1.05);
}

// The FakePlatform with a wall clock of its own: the time of day it shows at
// each virtual moment, in seconds after 10:00:00.00; it counts the idles.
class WallClock : public FakePlatform {
 public:
  explicit WallClock(std::function<double(double)> shown) : shown_(std::move(shown)) {}
  LocalTime Now() override {
    const long hundredths = std::lround(std::floor(shown_(now()) * 100 + 1e-6));
    const long seconds = hundredths / 100;
    return LocalTime{2026,
                     12,
                     23,
                     10 + static_cast<int>(seconds / 3600),
                     static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60),
                     static_cast<int>(hundredths % 100)};
  }
  void Idle(IdleKind kind) override {
    ++idles;
    FakePlatform::Idle(kind);
  }
  void IdleUntil(double elapsed) override {
    ++idles;
    FakePlatform::IdleUntil(elapsed);
  }
  int idles = 0;

 private:
  std::function<double(double)> shown_;
};

// The steady clock ends a wait whose time of day does not get there, one clock
// step after the seconds, as late as a running clock would; a clock set forward
// still ends it at the next poll, as the time of day says. Either way the wait
// wakes for its end and for the key typed meanwhile only.
TEST(WaitSeconds, EndsByTheSteadyClockWhenTheTimeOfDayStopsOrGoesBack) {
  const struct {
    const char* what;
    std::function<double(double)> shown;
    double ends_after_the_seconds;  // or, below 0, ends at the key
  } cases[] = {
      {"running", [](double t) { return t; }, 0.01},
      {"stopped from the start", [](double) { return 0.0; }, 0.01},
      {"stops after half a second", [](double t) { return std::min(t, 0.5); }, 0.01},
      {"set back 0.3 s after half a second", [](double t) { return t < 0.5 ? t : t - 0.3; }, 0.01},
      {"set forward an hour after half a second", [](double t) { return t < 0.5 ? t : t + 3600; },
       -1},
  };
  for (const auto& c : cases) {
    for (int seconds : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << seconds << " s");
      WallClock platform(c.shown);
      Console console(platform);
      platform.PressKey("x", 0.7);
      WaitSeconds(console, seconds);
      const bool at_key = c.ends_after_the_seconds < 0;
      EXPECT_NEAR(platform.now(), at_key ? 0.7 : seconds + c.ends_after_the_seconds, 1e-9);
      // Set forward, the wait ends at the wake-up the key brings, before that key
      // is read: it is the first key after the wait.
      EXPECT_EQ(platform.keys_left(), at_key ? 1u : 0u);
      EXPECT_EQ(platform.idles, at_key ? 1 : 2);
    }
  }
}

}  // namespace
}  // namespace pickadoro
