// A platform for benchmarks: the tests' FakePlatform made as cheap as a platform can be.
#pragma once

#include <limits>

#include "support/fake_platform.h"

namespace pickadoro::bench {

// So that a benchmark times the console model alone: no keys (the fake's empty
// script), idling returns at once, the clock steps on every read and never runs
// out, the local time stands still and tones are dropped. Present copies the
// buffer, as a presenter keeps its own picture of the screen.
class BenchPlatform : public testing::FakePlatform {
 public:
  BenchPlatform() { set_budget(std::numeric_limits<double>::infinity()); }
  void Idle(IdleKind) override {}
  void IdleUntil(double) override {}
  double Elapsed() override {
    Advance(kClockStep);
    return now();
  }
  LocalTime Now() override { return LocalTime{}; }
  void PlayTone(double, double, double) override {}
};

}  // namespace pickadoro::bench
