// A platform for benchmarks: no keys, a clock that steps on every read, presents copied.
#pragma once

#include <cstdint>
#include <string>

#include "console/platform.h"

namespace pickadoro::bench {

// Costs as little as a platform can, so a benchmark times the console model alone.
// Present copies the buffer, as a presenter keeps its own picture of the screen.
class BenchPlatform : public Platform {
 public:
  std::string ReadKey() override { return {}; }
  void Present(const ScreenBuffer& screen) override {
    shown_ = screen;
    ++presents_;
  }
  void Idle(IdleKind) override {}
  double Elapsed() override { return now_ += 0.01; }
  LocalTime Now() override { return LocalTime{}; }
  void SleepUntil(double elapsed) override { now_ = elapsed; }
  void PlayTone(double, double, double) override {}
  void StopSound() override {}
  std::uint64_t Entropy() override { return 20261223; }

  const ScreenBuffer& shown() const { return shown_; }
  std::int64_t presents() const { return presents_; }

 private:
  double now_ = 0;
  ScreenBuffer shown_;
  std::int64_t presents_ = 0;
};

}  // namespace pickadoro::bench
