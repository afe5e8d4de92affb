// WaitSeconds: paced by the time of day, swallowing keys, surviving midnight.
#include "screen/wait.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pickadoro
