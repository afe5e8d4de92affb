// A platform for the fuzz targets: the tests' FakePlatform with a key always ready, no time budget,
// and the platform's contract checked on every sleep and tone.
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/fake_platform.h"

namespace pickadoro::fuzz {

// Fails the run loudly: libFuzzer keeps the input that got here.
#define PICKADORO_FUZZ_CHECK(condition) \
  do {                                  \
    if (!(condition)) std::abort();     \
  } while (false)

class FuzzPlatform : public testing::FakePlatform {
 public:
  FuzzPlatform() : FakePlatform(LocalTime{}, 1994) {
    set_budget(std::numeric_limits<double>::infinity());
  }
  // A key is always ready, so a wait for "any key" ends at once.
  std::string ReadKey() override { return "x"; }
  void SleepUntil(double elapsed) override {
    PICKADORO_FUZZ_CHECK(std::isfinite(elapsed));
    FakePlatform::SleepUntil(elapsed);
  }
  void PlayTone(double start, double frequency, double sounding) override {
    PICKADORO_FUZZ_CHECK(std::isfinite(start) && start >= 0);
    PICKADORO_FUZZ_CHECK(frequency > 0 && frequency < 8000);
    PICKADORO_FUZZ_CHECK(sounding > 0 && sounding <= 2);
    FakePlatform::PlayTone(start, frequency, sounding);
  }
};

}  // namespace pickadoro::fuzz
