// The waits that watch the clock sleep through most of the wait instead of waking every clock step.
#include <gtest/gtest.h>

#include "screen/wait.h"
#include "screen/yes_no_prompt.h"
#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

// The FakePlatform, counting the empty polls that idle.
class CountingPlatform : public testing::FakePlatform {
 public:
  using FakePlatform::FakePlatform;
  void Idle(IdleKind kind) override {
    ++idles;
    FakePlatform::Idle(kind);
  }
  void IdleUntil(double elapsed) override {
    ++idles;
    FakePlatform::IdleUntil(elapsed);
  }
  int idles = 0;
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

}  // namespace
}  // namespace pickadoro
