// The odds of each catch, in exact integer arithmetic.
#include "game/odds.h"

#include "game/payout_table.h"

namespace pickadoro {
namespace {

// C(n, k). Every value the board needs, C(80, 20) included, fits 64 bits; the
// running product is kept exact in 128.
std::uint64_t Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  __extension__ unsigned __int128 result = 1;
  for (int i = 0; i < k; ++i)
    result = result * static_cast<unsigned>(n - i) / static_cast<unsigned>(i + 1);
  return static_cast<std::uint64_t>(result);
}

}  // namespace

std::uint64_t CatchWays(int spots, int caught) {
  return Choose(spots, caught) * Choose(kHighestNumber - spots, kDrawnNumbers - caught);
}

std::uint64_t AllDraws() { return Choose(kHighestNumber, kDrawnNumbers); }

double CatchProbability(int spots, int caught) {
  return static_cast<double>(CatchWays(spots, caught)) / static_cast<double>(AllDraws());
}

double ReturnToPlayer(int spots, double stake) {
  double sum = 0;
  for (int caught = 0; caught <= spots; ++caught) {
    sum += WinAmount(spots, caught, stake) * CatchProbability(spots, caught);
  }
  return sum / stake;
}

}  // namespace pickadoro
