// A platform for the fuzz targets: no terminal, a clock that moves only when asked, any key on
// demand.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/platform.h"

namespace pickadoro::fuzz {

// Fails the run loudly: libFuzzer keeps the input that got here.
#define PICKADORO_FUZZ_CHECK(condition) \
  do {                                  \
    if (!(condition)) std::abort();     \
  } while (false)

class FuzzPlatform : public Platform {
 public:
  // A key is always ready, so a wait for "any key" ends at once.
  std::string ReadKey() override { return "x"; }
  void Present(const ScreenBuffer&) override {}
  void Idle(IdleKind) override { now_ += 0.01; }
  double Elapsed() override { return now_; }
  LocalTime Now() override { return LocalTime{}; }
  void SleepUntil(double elapsed) override {
    PICKADORO_FUZZ_CHECK(std::isfinite(elapsed));
    if (elapsed > now_) now_ = elapsed;
  }
  void PlayTone(double start, double frequency, double sounding) override {
    PICKADORO_FUZZ_CHECK(std::isfinite(start) && start >= 0);
    PICKADORO_FUZZ_CHECK(frequency > 0 && frequency < 8000);
    PICKADORO_FUZZ_CHECK(sounding > 0 && sounding <= 2);
    ++tones_;
  }
  void StopSound() override {}
  std::uint64_t Entropy() override { return 1994; }

  int tones() const { return tones_; }

 private:
  double now_ = 0;
  int tones_ = 0;
};

}  // namespace pickadoro::fuzz
