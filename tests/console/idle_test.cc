// How an empty poll idles: until a key, one clock step, or until the moment a loop named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fake_platform.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;

// The FakePlatform, recording each idle as "input", "step" or "until <seconds>".
class IdleLog : public FakePlatform {
 public:
  void Idle(IdleKind kind) override {
    log.push_back(kind == IdleKind::kUntilInput ? "input" : "step");
    FakePlatform::Idle(kind);
  }
  void IdleUntil(double elapsed) override {
    log.push_back("until " + std::to_string(elapsed).substr(0, 4));
    FakePlatform::IdleUntil(elapsed);
  }
  std::vector<std::string> log;
};

struct IdleCase {
  const char* name;
  std::function<void(Console&)> before_poll;  // what the loop does before its empty poll
  std::string want;                           // how that poll idles
};

TEST(PollKeyIdles, ByWhatTheProgramWatches) {
  const IdleCase cases[] = {
      {"nothing read", [](Console&) {}, "input"},
      {"clock read", [](Console& c) { c.TimeOfDay(); }, "step"},
      {"moment far ahead", [](Console& c) { c.WakeAt(2.5); }, "until 2.50"},
      {"moment within a step", [](Console& c) { c.WakeAt(0.005); }, "step"},
      {"moment passed", [](Console& c) { c.WakeAt(-1); }, "step"},
  };
  for (const IdleCase& c : cases) {
    IdleLog platform;
    Console console(platform);
    platform.PressKey("a", 10);
    c.before_poll(console);
    EXPECT_EQ(console.PollKey(), "") << c.name;
    EXPECT_EQ(platform.log, std::vector<std::string>{c.want}) << c.name;
  }
}

TEST(PollKeyIdles, TheMomentHoldsForOnePollOnly) {
  IdleLog platform;
  Console console(platform);
  platform.PressKey("a", 10);
  console.WakeAt(2.5);
  EXPECT_EQ(console.PollKey(), "");
  console.TimeOfDay();
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(platform.log, (std::vector<std::string>{"until 2.50", "step", "input"}));
}

TEST(PollKeyIdles, AKeyArrivingEndsTheIdleAtOnce) {
  IdleLog platform;
  Console console(platform);
  platform.PressKey("a", 0.7);
  console.WakeAt(5);
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_DOUBLE_EQ(platform.now(), 0.7);
  EXPECT_EQ(console.PollKey(), "a");
}

}  // namespace
}  // namespace pickadoro
