// The random generator: a running state that reseeds fold into.
#pragma once

#include <cstdint>

namespace pickadoro {

class Random {
 public:
  explicit Random(std::uint64_t seed);
  // Folds the number into the running state; what follows depends on it and on the past.
  void Reseed(double number);
  // Uniform in [0, 1).
  double Fraction();

 private:
  std::uint64_t Next();
  std::uint64_t s_[4];
};

}  // namespace pickadoro
