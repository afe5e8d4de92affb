// WaitSeconds sleeps through most of its wait instead of waking every clock step.
#include <gtest/gtest.h>

#include "screen/wait.h"
#include "support/fake_platform.h"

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

}  // namespace
}  // namespace pickadoro
