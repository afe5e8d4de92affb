// The waits that watch the clock sleep through most of the wait instead of waking every clock step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/wait.h"
#include "screen/yes_no_prompt.h"
#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

// The FakePlatform, counting the empty polls that idle and noting when each woke.
class CountingPlatform : public testing::FakePlatform {
 public:
  using FakePlatform::FakePlatform;
  void Idle(IdleKind kind) override {
    ++idles;
    FakePlatform::Idle(kind);
    wakes.push_back(now());
  }
  void IdleUntil(double elapsed) override {
    ++idles;
    FakePlatform::IdleUntil(elapsed);
    wakes.push_back(now());
  }
  int idles = 0;
  std::vector<double> wakes;
};

TEST(WaitSecondsWakeups, AFewPerWaitAndOnePerKey) {
  for (int centisecond : {0, 37, 99}) {
    CountingPlatform platform(LocalTime{2026, 12, 23, 10, 0, 0, centisecond});
    Console console(platform);
    platform.PressKey("x", 1.5);
    WaitSeconds(console, 3);
    EXPECT_GT(platform.now(), 3.0) << centisecond;
    EXPECT_LE(platform.now(), 3.02) << centisecond;
    EXPECT_EQ(platform.keys_left(), 0u) << centisecond;
    // Without the named moment a 3-second wait would idle 300 times.
    EXPECT_LE(platform.idles, 6) << centisecond;
  }
}

// The Y/N prompt wakes for its clock refresh only.
TEST(YesNoPrompt, SleepsUntilTheNextRefreshIsDue) {
  CountingPlatform platform(LocalTime{1994, 12, 21, 23, 59, 58, 0});
  Console console(platform);
  platform.PressKey("y", 12.0);
  EXPECT_EQ(AskYesNo(console, [](const std::string&) {}), Answer::kYes);
  // Refreshed twice, the second time after midnight.
  EXPECT_EQ(testing::RowText(console.screen(), 3, 29, 50), "12-22-1994 12:00 AM   ");
  // Stepping through the 12 seconds would idle 1200 times.
  EXPECT_LE(platform.idles, 8);
}

// One wake-up for each change: the keys, and each refresh of the clock line
// just after its 5 seconds, counted again from the key that did not answer.
// The prompt's moment ends with it: the next loop, which does not watch the
// clock, sleeps until its key.
TEST(YesNoPrompt, WakesForEachKeyAndEachRefreshOnly) {
  CountingPlatform platform(LocalTime{1994, 12, 21, 9, 5, 0, 0});
  Console console(platform);
  platform.PressKey("x", 2.0);
  platform.PressKey("y", 17.0);
  platform.PressKey("z", 30.0);
  EXPECT_EQ(AskYesNo(console, [](const std::string&) {}), Answer::kYes);
  const std::vector<double> at_prompt = {2.0, 7.0, 12.0, 17.0};
  ASSERT_EQ(platform.wakes.size(), at_prompt.size());
  for (std::size_t i = 0; i < at_prompt.size(); ++i) {
    EXPECT_NEAR(platform.wakes[i], at_prompt[i], 0.005) << i;
  }
  platform.wakes.clear();
  EXPECT_EQ(WaitKey(console), "z");
  for (double wake : platform.wakes) {
    EXPECT_TRUE(wake <= 17.0 + 0.01 + 1e-9 || wake == 30.0) << wake;
  }
}

}  // namespace
}  // namespace pickadoro
