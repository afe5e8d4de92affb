// The whole program in a pseudo-terminal, its sound captured by ALSA's file plugin.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "pty_terminal.h"
#include "sound_fixture.h"
#include "wave_analysis.h"

namespace pickadoro {
namespace {

using e2e::LaunchOptions;
using e2e::PtyTerminal;
using testing::kRate;
using testing::ReadWav;
using testing::SoundingSegments;

TEST(ProgramSound, ARefusedKeyAtTheMenuSoundsTheErrorTone) {
  testing::TempFolder folder;
  const std::string wav_path = folder.path() + "/out.wav";
  const std::string config = folder.path() + "/asound.conf";
  std::ofstream(config) << testing::WavSinkConfig(wav_path);

  LaunchOptions options;
  options.program = PICKADORO_BINARY;
  options.environment.emplace_back("ALSA_CONFIG_PATH", config);
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("x");
  // Played once the file holds both notes and some of the silence after them.
  // The harness wakes on the program's output, which stays quiet here, so it
  // is asked in short steps while the file is watched.
  bool played = testing::WaitFor(
      [&] {
        terminal.WaitFor([] { return false; }, std::chrono::milliseconds(10));
        auto wav = ReadWav(wav_path);
        auto segments = SoundingSegments(wav.samples);
        return segments.size() >= 2 && wav.samples.size() > segments[1].last + kRate / 100;
      },
      std::chrono::seconds(5));
  EXPECT_TRUE(played) << "the error tone did not reach the WAV file";
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);

  auto wav = ReadWav(wav_path);
  ASSERT_TRUE(wav.complete) << "the device was not closed at exit";
  auto segments = SoundingSegments(wav.samples);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_NEAR(segments[0].frequency, 880, 880 * 0.01);      // O3 A
  EXPECT_NEAR(segments[1].frequency, 698.5, 698.5 * 0.01);  // O3 F
  // The first note of the program waits for the device to open; a short wait
  // is made up for, a long one costs the note its beginning, never its timing.
  EXPECT_GT(segments[0].seconds(), 0.05);
  EXPECT_LE(segments[0].seconds(), 0.0875 + 0.0005);
  EXPECT_NEAR(segments[1].seconds(), 0.0875, 0.0005);
  EXPECT_NEAR(static_cast<double>(segments[1].last - segments[0].last) / kRate, 0.1, 0.0005);
}

}  // namespace
}  // namespace pickadoro
