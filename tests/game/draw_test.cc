// The draw: 20 different numbers, their colours, tunes and order, swallowed keys, and fairness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "game/stages.h"
#include "game_rig.h"

namespace pickadoro {
namespace {

using testing::ColorsOf;
using testing::Entries;
using testing::GameRig;
using testing::HitNumbers;
using testing::kHitFrequency;
using testing::kMarkedColors;
using testing::kMissColors;
using testing::kMissFrequency;
using testing::LitNumbers;
using testing::RowText;

const std::vector<int> kPicks = {1, 8, 23, 35, 41, 47, 52, 66, 73, 80};

// A board with the picks marked, as picking leaves it.
void PrepareBoard(GameRig& rig, const std::vector<int>& picks) {
  rig.values.picks = Entries(picks);
  rig.values.spot_count = static_cast<int>(picks.size());
  SetUpReplay(rig.console, rig.values);
}

bool Contains(const std::vector<int>& numbers, int n) {
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

struct ToneMoment {
  double at;
  double frequency;
  std::vector<int> lit;
  int catch_count;
};

TEST(Draw, EachNumberIsWaitedForWrittenThenSoundedThenCounted) {
  for (std::uint64_t seed : {testing::kGameSeed, std::uint64_t{7}, std::uint64_t{2024}}) {
    for (int delay : {1, 0}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", draw delay " + std::to_string(delay));
      GameRig rig(LocalTime{}, seed);
      PrepareBoard(rig, kPicks);
      rig.values.draw_delay = delay;
      std::vector<ToneMoment> moments;
      rig.platform.OnTone([&](double frequency) {
        moments.push_back({rig.platform.now(), frequency, LitNumbers(rig.console.screen()),
                           rig.values.catch_count});
      });
      const double start = rig.platform.now();
      ASSERT_TRUE(rig.Run([&] { DrawNumbers(rig.console, rig.values); }));

      ASSERT_EQ(moments.size(), 20u);
      std::vector<int> before;
      int hits_before = 0;
      double previous = start;
      for (const ToneMoment& m : moments) {
        ASSERT_EQ(m.lit.size(), before.size() + 1) << "one new number per tune, written first";
        int drawn = 0;
        for (int n : m.lit) {
          if (!Contains(before, n)) drawn = n;
        }
        const bool hit = Contains(kPicks, drawn);
        EXPECT_EQ(m.frequency, hit ? kHitFrequency : kMissFrequency) << drawn;
        EXPECT_EQ(m.catch_count, hits_before) << "counted after the tune";
        // The wait compares single-precision times of day, so a pause may
        // round to exactly one second; it is never shorter.
        EXPECT_GE(m.at - previous, delay == 1 ? 1.0 - 1e-6 : 0.01 - 1e-6);
        previous = m.at;
        before = m.lit;
        hits_before += hit;
      }
      if (delay == 0) {
        EXPECT_LT(previous - start, 5.0);  // no pauses: only the clock steps and the tunes
      }

      const ScreenBuffer& s = rig.console.screen();
      const std::vector<int> lit = LitNumbers(s);
      const std::vector<int> hits = HitNumbers(s);
      ASSERT_EQ(lit.size(), 20u);
      EXPECT_EQ(rig.values.catch_count, static_cast<int>(hits.size()));
      EXPECT_EQ(rig.values.draw.size(), 40u);
      for (int n = 1; n <= 80; ++n) {
        const bool drawn = Contains(lit, n);
        EXPECT_EQ(HasEntry(rig.values.draw, NumberEntry(n)), drawn) << n;
        if (Contains(kPicks, n) && !drawn) {
          EXPECT_EQ(ColorsOf(s, n), kMarkedColors) << n;
        }
        if (!Contains(kPicks, n) && drawn) {
          EXPECT_EQ(ColorsOf(s, n), kMissColors) << n;
        }
        if (drawn) {
          EXPECT_EQ(testing::CellText(s, n).substr(0, NumberText(n).size()), NumberText(n));
        }
      }
      for (int n : hits) EXPECT_TRUE(Contains(kPicks, n)) << n;
      EXPECT_EQ(RowText(s, 2), std::string(80, ' '));
    }
  }
}

// The fast draw lights a number every clock step or two, its tunes queue up and
// follow one another in the order of the numbers; with the pause each tune
// starts as its number is lit.
TEST(Draw, TheFastDrawLightsANumberEachClockStepAndItsTunesFollowInOrder) {
  for (int delay : {0, 1}) {
    SCOPED_TRACE("draw delay " + std::to_string(delay));
    GameRig rig;
    PrepareBoard(rig, kPicks);
    rig.values.draw_delay = delay;
    std::vector<double> lit_at;
    rig.platform.OnTone([&](double) { lit_at.push_back(rig.platform.now()); });
    const double start = rig.platform.now();
    ASSERT_TRUE(rig.Run([&] { DrawNumbers(rig.console, rig.values); }));
    const std::vector<testing::ToneRecord>& tones = rig.platform.tones();
    ASSERT_EQ(tones.size(), 20u);
    ASSERT_EQ(lit_at.size(), 20u);
    if (delay == 0) {
      // A rejected candidate can cost one more step until the clock moves on.
      for (std::size_t i = 1; i < lit_at.size(); ++i) {
        EXPECT_GE(lit_at[i] - lit_at[i - 1], 0.01 - 1e-6) << i;
        EXPECT_LE(lit_at[i] - lit_at[i - 1], 0.02 + 1e-6) << i;
      }
      EXPECT_LT(rig.platform.now() - start, 0.45);
    }
    for (std::size_t i = 0; i < tones.size(); ++i) {
      // Each tune starts when it is played or, queued, when the one before has run out.
      double queue_end = i == 0 ? 0 : tones[i - 1].start + tones[i - 1].sounding * 8 / 7;
      EXPECT_NEAR(tones[i].start, std::max(lit_at[i], queue_end), 1e-9) << i;
      if (delay == 1) {
        EXPECT_NEAR(tones[i].start, lit_at[i], 1e-9) << i;
      }
    }
  }
}

TEST(Draw, KeysPressedDuringTheDrawChangeNothing) {
  SCOPED_TRACE("seed " + std::to_string(testing::kGameSeed));
  GameRig quiet;
  GameRig pressed;
  for (GameRig* rig : {&quiet, &pressed}) PrepareBoard(*rig, kPicks);
  const double at = pressed.platform.now();
  pressed.platform.PressKey("F", at + 0.5);
  pressed.platform.PressKey(keys::kEnter, at + 3.2);
  pressed.platform.PressKey(keys::kUp, at + 7.7);
  pressed.platform.PressKey("y", at + 15.1);
  ASSERT_TRUE(quiet.Run([&] { DrawNumbers(quiet.console, quiet.values); }));
  ASSERT_TRUE(pressed.Run([&] { DrawNumbers(pressed.console, pressed.values); }));
  EXPECT_EQ(pressed.platform.keys_left(), 0u);
  EXPECT_EQ(pressed.values.draw, quiet.values.draw);
  EXPECT_EQ(pressed.values.catch_count, quiet.values.catch_count);
  EXPECT_EQ(pressed.values.draw_delay, 1);
  EXPECT_TRUE(pressed.console.screen() == quiet.console.screen());
}

TEST(Draw, TheTimeOfDayReseedsTheGenerator) {
  SCOPED_TRACE("seed " + std::to_string(testing::kGameSeed));
  auto draw_at = [](int centisecond) {
    GameRig rig(LocalTime{1994, 12, 21, 15, 0, 0, centisecond});
    PrepareBoard(rig, kPicks);
    EXPECT_TRUE(rig.Run([&] { DrawNumbers(rig.console, rig.values); }));
    return rig.values.draw;
  };
  EXPECT_EQ(draw_at(0), draw_at(0));
  EXPECT_NE(draw_at(0), draw_at(1));
}

// Upper (z > 0) or lower (z < 0) quantile of chi-square with k degrees of
// freedom, by the Wilson-Hilferty approximation.
double ChiSquareQuantile(double k, double z) {
  const double a = 2.0 / (9.0 * k);
  return k * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

constexpr double kZ999 = 3.09;  // one-sided 0.1%

double Hypergeometric(int picked, int caught) {
  auto log_choose = [](int n, int k) {
    return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
  };
  return std::exp(log_choose(picked, caught) + log_choose(80 - picked, 20 - caught) -
                  log_choose(80, 20));
}

TEST(DrawFairness, EveryNumberEquallyOftenAndCatchesFollowTheHypergeometricLaw) {
  constexpr int kDrawsPerCount = 3000;
  SCOPED_TRACE("seed " + std::to_string(testing::kGameSeed) + ", " +
               std::to_string(kDrawsPerCount) + " draws per spot count");
  GameRig rig;
  rig.platform.set_budget(1e7);
  rig.values.draw_delay = 0;
  std::vector<long> seen(81, 0);
  long draws = 0;
  for (const std::vector<int>& picks :
       {std::vector<int>{40}, std::vector<int>{3, 14, 41, 59, 80}, kPicks}) {
    const int spots = static_cast<int>(picks.size());
    rig.values.picks = Entries(picks);
    std::vector<long> catches(static_cast<std::size_t>(spots) + 1, 0);
    for (int i = 0; i < kDrawsPerCount; ++i) {
      rig.values.catch_count = 0;
      ASSERT_TRUE(rig.Run([&] { DrawNumbers(rig.console, rig.values); }));
      ++catches[static_cast<std::size_t>(rig.values.catch_count)];
      for (std::size_t at = 0; at < rig.values.draw.size(); at += 2) {
        ++seen[static_cast<std::size_t>(NumberValue(rig.values.draw.substr(at, 2)))];
      }
      ++draws;
    }
    // Catch counts with fewer than 5 expected are pooled with their neighbours.
    double chi = 0;
    int bins = 0;
    double expected = 0;
    double observed = 0;
    for (int k = 0; k <= spots; ++k) {
      expected += kDrawsPerCount * Hypergeometric(spots, k);
      observed += static_cast<double>(catches[static_cast<std::size_t>(k)]);
      double rest = 0;
      for (int j = k + 1; j <= spots; ++j) rest += kDrawsPerCount * Hypergeometric(spots, j);
      if ((expected >= 5 && rest >= 5) || k == spots) {
        chi += (observed - expected) * (observed - expected) / expected;
        ++bins;
        expected = observed = 0;
      }
    }
    EXPECT_LT(chi, ChiSquareQuantile(bins - 1, kZ999)) << spots << " spots, " << bins << " bins";
  }
  // A draw takes 20 of 80 without replacement: each count has variance
  // draws * 1/4 * 3/4, the counts are slightly anti-correlated, and the
  // scaled sum below is chi-square with 79 degrees of freedom.
  const double mean = static_cast<double>(draws) / 4.0;
  const double variance = static_cast<double>(draws) * 3.0 / 16.0;
  double chi = 0;
  for (int n = 1; n <= 80; ++n) {
    const double d = static_cast<double>(seen[static_cast<std::size_t>(n)]) - mean;
    chi += d * d / variance;
  }
  chi *= 79.0 / 80.0;
  EXPECT_LT(chi, ChiSquareQuantile(79, kZ999));
  EXPECT_GT(chi, ChiSquareQuantile(79, -kZ999));  // not suspiciously even either
  EXPECT_EQ(seen[0], 0);
}

}  // namespace
}  // namespace pickadoro
