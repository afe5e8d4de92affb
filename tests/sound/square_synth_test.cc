// The square-wave synthesizer on buffers: pitch, note lengths, pauses, pieces, cuts.
#include "terminal/sound/square_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "console/music.h"
#include "wave_analysis.h"

namespace pickadoro {
namespace {

using testing::kRate;
using testing::Segment;
using testing::SoundingSegments;

// Checks the synthesizer purely on sample buffers, with no device, thread or clock. Tones are
// added with a start, a frequency and a sounding time in seconds, Render turns them into samples
// whose first one lies at the origin, and SoundingSegments finds the notes again in the result.
// The tests then compare those notes, or the raw samples, with what was scheduled.
std::vector<std::int16_t> Render(const SquareSynth& synth, double seconds, double origin = 0) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
  synth.Render(origin, 0, samples);
  return samples;
}

// Covers the half-open range from first up to but not including last; an empty range gives 0.
int Peak(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
  int peak = 0;
  for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

struct PitchCase {
  const char* name;
  double frequency;
};

class SquareSynthPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SquareSynthPitch, SoundsTheNoteForExactlyItsSoundingTime) {
  const double frequency = GetParam().frequency;
  const double length = 2.0 / 4;  // a quarter note
  // 0.5 s * 7 / 8 = 0.4375 s of sound.
  const double sounding = length * 7 / 8;
  SquareSynth synth;
  synth.Add({0.1, frequency, sounding});
  auto samples = Render(synth, 1.0);

  auto segments = SoundingSegments(samples);
  ASSERT_EQ(segments.size(), 1u);
  const Segment& note = segments[0];
  EXPECT_NEAR(note.frequency, frequency, frequency * 0.01);
  EXPECT_NEAR(static_cast<double>(note.first), 0.1 * kRate, 1.0);
  EXPECT_NEAR(static_cast<double>(note.length()), sounding * kRate, 2.0);
  // A moderate level, reached only after a ramp: the note's first samples are soft.
  EXPECT_NEAR(Peak(samples, note.first, note.last), SquareSynth::kLevel, 1.0);
  // Without the ramps a square wave would stand at full level from its first sample to its last,
  // and both of these checks would fail.
  EXPECT_LT(Peak(samples, note.first, note.first + 12), SquareSynth::kLevel / 4);
  EXPECT_LT(Peak(samples, note.last - 12, note.last), SquareSynth::kLevel / 4);
}

INSTANTIATE_TEST_SUITE_P(AcrossTheOctaves, SquareSynthPitch,
                         ::testing::Values(PitchCase{"Octave0C", 4186.0 / 64},
                                           PitchCase{"Octave2A", 440.0},
                                           PitchCase{"Octave3F", 5588.0 / 8},
                                           PitchCase{"Octave6B", 7902.0}),
                         [](const auto& test) { return std::string(test.param.name); });

// Schedules a tune the way the console's tone timeline does: notes back to back.
void Schedule(SquareSynth& synth, const char* music, double start) {
  MusicState state;
  for (const Note& note : ParseMusic(music, state)) {
    // A pause adds no tone but still moves start on by its length, so in "O3 l20 a p20 f" the f
    // begins at 0.1 + 0.1 = 0.2 s.
    if (note.frequency > 0) synth.Add({start, note.frequency, note.sounding});
    start += note.length;
  }
}

TEST(SquareSynth, TunesQueueBackToBackAndPausesAreSilent) {
  struct Expected {
    double start, frequency, seconds;
  };
  // Starts count from the 0.05 s at which the tune is scheduled. A whole note lasts 2 s here, so
  // l20 takes 0.1 s and sounds for 0.0875 s, and l16 takes 0.125 s and sounds for 0.109375 s.
  const struct {
    const char* music;
    std::vector<Expected> notes;
  } cases[] = {
      // The error tone: a note's last eighth is silent, then the next begins.
      {"O3l20af", {{0.0, 880.0, 0.0875}, {0.1, 698.5, 0.0875}}},
      {"O3 l20 a p20 f", {{0.0, 880.0, 0.0875}, {0.2, 698.5, 0.0875}}},
      {"o2 l16 g g", {{0.0, 392.0, 0.109375}, {0.125, 392.0, 0.109375}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    SquareSynth synth;
    Schedule(synth, c.music, 0.05);
    auto samples = Render(synth, 0.5);
    auto segments = SoundingSegments(samples);
    // Has to stop the test on a mismatch, as the loop below indexes both lists together.
    ASSERT_EQ(segments.size(), c.notes.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(segments[i].first), (0.05 + c.notes[i].start) * kRate, 1.0);
      EXPECT_NEAR(segments[i].seconds(), c.notes[i].seconds, 2.0 / kRate);
      EXPECT_NEAR(segments[i].frequency, c.notes[i].frequency, c.notes[i].frequency * 0.01);
    }
    // Everything between the notes is exact silence.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
      for (std::size_t j = segments[i].last; j < segments[i + 1].first; ++j)
        ASSERT_EQ(samples[j], 0);
    }
  }
}

TEST(SquareSynth, RenderingInPiecesGivesTheSameStream) {
  SquareSynth synth;
  const double origin = 12345.678;  // a monotonic clock is far from zero
  Schedule(synth, "o2 l12 g p24 l16 g g o3 p64 l2 d", origin + 0.01);
  synth.Add({origin + 0.3, 7902, 0.2});  // overlaps the tune: the tones add up
  auto whole = Render(synth, 1.5, origin);

  std::vector<std::int16_t> pieces(whole.size());
  std::mt19937 random(7);  // fixed seed: the cut points are the same every run
  std::size_t done = 0;
  while (done < pieces.size()) {
    // Pieces of 1 to 1000 samples: the added 1 guarantees progress, and the minimum keeps the last
    // piece inside the buffer.
    std::size_t n = std::min<std::size_t>(random() % 1000 + 1, pieces.size() - done);
    // The origin stays the same for every piece and only the sample index moves on, so no rounding
    // of times builds up from piece to piece.
    synth.Render(origin, static_cast<std::int64_t>(done),
                 std::span<std::int16_t>(pieces.data() + done, n));
    done += n;
  }
  // Exact equality, so a phase or ramp that restarted at a piece's edge would show.
  EXPECT_EQ(pieces, whole);
}

TEST(SquareSynth, CutFadesWhatSoundsAndDropsWhatIsToCome) {
  SquareSynth full;
  full.Add({0.0, 440, 0.5});
  full.Add({0.6, 880, 0.1});
  // Copied before the cut, so that full still renders the uncut stream for comparison.
  SquareSynth cut = full;
  const double at = 0.2;
  cut.CutAt(at);
  // Uncut, the second tone would last until 0.7 s; the end can only come this early if that tone
  // is dropped and the first is shortened.
  EXPECT_NEAR(cut.end(), at + SquareSynth::kRamp, 1e-12);

  auto before = Render(full, 1.0);
  auto after = Render(cut, 1.0);
  const auto from = static_cast<std::size_t>(at * kRate);
  // The conversion rounds down, so one more sample puts this index at or past the end of the ramp.
  const auto silent = static_cast<std::size_t>((at + SquareSynth::kRamp) * kRate) + 1;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + from, after.begin()));
  // The fade falls steadily to nothing within one ramp; after it, silence.
  for (std::size_t i = from; i < silent; ++i) {
    // The share of the ramp still left: 1 at the cut, 0.5 halfway, and possibly just below 0 at
    // the last index, hence the maximum with 0. The extra 1 in the bound allows for rounding to
    // whole sample values.
    double left = 1.0 - (static_cast<double>(i - from) / kRate) / SquareSynth::kRamp;
    ASSERT_LE(std::abs(after[i]), SquareSynth::kLevel * std::max(left, 0.0) + 1) << i;
  }
  EXPECT_TRUE(std::all_of(after.begin() + silent, after.end(), [](int s) { return s == 0; }));
}

}  // namespace
}  // namespace pickadoro
