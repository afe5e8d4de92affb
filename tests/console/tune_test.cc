// Music strings and the tone timeline: what sounds when, and when PlayTune returns.
#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "console/music.h"
#include "support/fake_platform.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;

TEST(ParseMusic, NotesLengthsOctavesAndPauses) {
  MusicState state;
  auto notes = ParseMusic("o2 l12 g p24 l16 g g o3 p64 l2 d", state);
  ASSERT_EQ(notes.size(), 6u);
  const struct {
    double frequency, length;
  } want[] = {{6272.0 / 16, 2.0 / 12}, {0, 2.0 / 24}, {6272.0 / 16, 2.0 / 16},
              {6272.0 / 16, 2.0 / 16}, {0, 2.0 / 64}, {4699.0 / 8, 2.0 / 2}};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].frequency, want[i].frequency, 1e-9) << i;
    EXPECT_NEAR(notes[i].length, want[i].length, 1e-12) << i;
    EXPECT_NEAR(notes[i].sounding, want[i].frequency > 0 ? want[i].length * 7 / 8 : 0, 1e-12);
  }
  EXPECT_EQ(state.octave, 3);
  EXPECT_EQ(state.length, 2);
}

TEST(ParseMusic, FrequencyTableAndCarryOver) {
  MusicState state;
  EXPECT_NEAR(ParseMusic("O2A", state)[0].frequency, 440, 1e-9);
  EXPECT_NEAR(ParseMusic("o6b", state)[0].frequency, 7902, 1e-9);
  EXPECT_NEAR(ParseMusic("O0C", state)[0].frequency, 4186.0 / 64, 1e-9);
  auto carried = ParseMusic("e", state);  // octave 0 and the length carry over
  EXPECT_NEAR(carried[0].frequency, 5274.0 / 64, 1e-9);
  // Out of range values and unknown letters are ignored.
  EXPECT_EQ(ParseMusic("O9 L0 P99 xyz#", state).size(), 0u);
  EXPECT_EQ(state.octave, 0);
}

TEST(PlayTune, ReturnsWhenItsOwnLastNoteStartsAndTunesQueue) {
  FakePlatform platform;
  Console console(platform);
  console.PlayTune("O3l20af");  // two notes of 0.1 s
  EXPECT_NEAR(platform.now(), 0.1, 1e-9);
  ASSERT_EQ(platform.tones().size(), 2u);
  EXPECT_NEAR(platform.tones()[0].frequency, 880, 1e-9);
  EXPECT_NEAR(platform.tones()[0].sounding, 0.0875, 1e-12);
  EXPECT_NEAR(platform.tones()[1].start, 0.1, 1e-9);
  EXPECT_NEAR(platform.tones()[1].frequency, 5588.0 / 8, 1e-9);

  // A one-note tune returns at once when nothing sounds...
  platform.Advance(1.0);
  const double before = platform.now();
  console.PlayTune("O1l40g");
  EXPECT_DOUBLE_EQ(platform.now(), before);
  // ...and also when it is queued behind a note that still sounds: it starts
  // when that note has run its full length.
  console.PlayTune("o2l16g");
  EXPECT_NEAR(platform.tones().back().start, before + 2.0 / 40, 1e-9);
  EXPECT_DOUBLE_EQ(platform.now(), before);
  // A longer tune behind them holds the program until its own last note starts.
  console.PlayTune("O3l20af");
  const double queued = before + 2.0 / 40 + 2.0 / 16;
  EXPECT_NEAR(platform.tones()[platform.tones().size() - 2].start, queued, 1e-9);
  EXPECT_NEAR(platform.now(), queued + 0.1, 1e-9);
}

TEST(PlayErrorTone, SilentAndFreeWhileAnErrorToneSoundsOrWaits) {
  FakePlatform platform;
  Console console(platform);
  auto error_tones = [&] {
    int count = 0;
    for (const auto& tone : platform.tones()) count += tone.frequency == 880;
    return count;
  };
  console.PlayErrorTone();
  EXPECT_NEAR(platform.now(), 0.1, 1e-9);
  EXPECT_EQ(error_tones(), 1);
  // Its last note sounds until 0.2 s: further refused keys are silent and cost nothing.
  for (double at : {0.1, 0.15, 0.199}) {
    platform.Advance(at - platform.now());
    console.PlayErrorTone();
    EXPECT_DOUBLE_EQ(platform.now(), at);
  }
  EXPECT_EQ(error_tones(), 1);
  platform.Advance(0.2 - platform.now());
  console.PlayErrorTone();
  EXPECT_EQ(error_tones(), 2);
  EXPECT_NEAR(platform.now(), 0.3, 1e-9);

  // One waiting behind another tune counts too, until it has sounded.
  platform.Advance(1.0);
  console.PlayTune("l2 c");  // one second, returns at once
  const double queued = platform.now() + 1.0;
  console.PlayErrorTone();
  EXPECT_NEAR(platform.now(), queued + 0.1, 1e-9);
  EXPECT_EQ(error_tones(), 3);
  EXPECT_NEAR(platform.tones()[platform.tones().size() - 2].start, queued, 1e-9);
  console.PlayErrorTone();
  EXPECT_EQ(error_tones(), 3);
  // Other tunes are never dropped.
  console.PlayTune("O1l40g");
  EXPECT_EQ(platform.tones().back().frequency, 6272.0 / 32);
}

TEST(PlayTune, KeysTypedWhileATuneHoldsTheProgramStayQueued) {
  FakePlatform platform;
  Console console(platform);
  platform.PressKey("x", 0.05);
  console.PlayTune("O2l8ggl7el8aL4gL5e");
  EXPECT_EQ(console.PollKey(), "x");
}

TEST(Exit, CutsTheSoundAndThrowsTheStatus) {
  FakePlatform platform;
  Console console(platform);
  console.PlayTune("l2 c");
  try {
    console.Exit(0);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_TRUE(platform.sound_stopped());
}

}  // namespace
}  // namespace pickadoro
