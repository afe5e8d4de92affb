// The speaker through real ALSA without a sound card: its default device writes a WAV file.
#include "terminal/sound/speaker.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "sound_fixture.h"
#include "wave_analysis.h"

namespace pickadoro {
namespace {

using testing::kRate;
using testing::ReadWav;
using testing::SoundingSegments;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class SpeakerToWav : public testing::WavSinkTest {};

TEST_F(SpeakerToWav, PlaysTheErrorToneOnTime) {
  std::optional<Speaker> speaker(std::in_place);
  EXPECT_EQ(speaker->output(), SpeakerOutput::kNotTried);
  // O3 A then O3 F, each sounding 7/8 of a twentieth note; a little ahead, so
  // that the device is open when the first note starts.
  const double start = Now() + 0.05;
  speaker->PlayTone(start, 880, 0.0875);
  speaker->PlayTone(start + 0.1, 698.5, 0.0875);
  // The stream runs up to about 50 ms ahead of the clock; by the time the
  // file holds the end of the second note, the device has long been open.
  ASSERT_TRUE(WaitForSeconds(0.2 + 0.05)) << "the WAV file did not grow";
  EXPECT_TRUE(speaker->available());
  speaker.reset();

  auto wav = ReadWav(wav_path());
  ASSERT_TRUE(wav.complete);
  EXPECT_EQ(wav.rate, kRate);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  auto segments = SoundingSegments(wav.samples);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_NEAR(segments[0].frequency, 880, 880 * 0.01);
  EXPECT_NEAR(segments[1].frequency, 698.5, 698.5 * 0.01);
  for (const auto& note : segments) EXPECT_NEAR(note.seconds(), 0.0875, 0.0005);
  // The notes are 0.1 s apart in the stream, as on the clock.
  EXPECT_NEAR(static_cast<double>(segments[1].first - segments[0].first) / kRate, 0.1, 0.0005);
}

TEST_F(SpeakerToWav, NeverWritesFarAheadOfTheClock) {
  // A null device takes samples as fast as they come; the stream must still
  // follow the clock, or notes would be written (and heard) early.
  Speaker speaker;
  const double begin = Now();
  speaker.PlayTone(begin, 440, 0.6);
  double written = 0;
  bool done = testing::WaitFor(
      [&] {
        written = static_cast<double>(ReadWav(wav_path()).samples.size()) / kRate;
        // The device's buffer (about 50 ms), a chunk, and room for a slow poll.
        EXPECT_LE(written, Now() - begin + 0.1);
        return written >= 0.6;
      },
      std::chrono::seconds(5));
  EXPECT_TRUE(done) << written << " s written";
}

TEST_F(SpeakerToWav, StopFadesOutAndTheFileIsClosed) {
  std::optional<Speaker> speaker(std::in_place);
  speaker->PlayTone(Now(), 440, 2.0);
  ASSERT_TRUE(WaitForSeconds(0.2));
  speaker->Stop();
  speaker.reset();

  auto wav = ReadWav(wav_path());
  ASSERT_TRUE(wav.complete);
  auto segments = SoundingSegments(wav.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_LT(segments[0].seconds(), 0.5);
  // The end is a fade, not a cut: the last millisecond is well below full level.
  int peak = 0;
  for (std::size_t i = segments[0].last - kRate / 1000; i < segments[0].last; ++i) {
    peak = std::max(peak, std::abs(wav.samples[i]));
  }
  EXPECT_LT(peak, SquareSynth::kLevel * 0.7);
}

TEST_F(SpeakerToWav, SuspendClosesTheDeviceAndResumeOpensItAgain) {
  Speaker speaker;
  speaker.PlayTone(Now(), 440, 0.05);
  ASSERT_TRUE(WaitForSeconds(0.05));
  speaker.Suspend();
  // Closed: the file plugin has written its final header.
  auto first = ReadWav(wav_path());
  ASSERT_TRUE(first.complete);
  auto segments = SoundingSegments(first.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].frequency, 440, 4.4);

  speaker.Resume();
  std::filesystem::remove(wav_path());
  speaker.PlayTone(Now(), 880, 0.05);
  ASSERT_TRUE(WaitForSeconds(0.05)) << "no sound after Resume";
  speaker.Suspend();
  auto second = ReadWav(wav_path());
  ASSERT_TRUE(second.complete);
  segments = SoundingSegments(second.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].frequency, 880, 8.8);
  EXPECT_TRUE(speaker.available());
}

// Without a working ALSA the speaker is silent, and silent on the terminal too.
struct Unusable {
  const char* name;
  const char* config;  // nullptr: no configuration file at all
  const char* library = "libasound.so.2";
};

class SpeakerWithoutAlsa : public ::testing::TestWithParam<Unusable> {};

TEST_P(SpeakerWithoutAlsa, StaysSilentAndPrintsNothing) {
  testing::TempFolder folder;
  std::string config = folder.path() + "/asound.conf";
  if (GetParam().config != nullptr) std::ofstream(config) << GetParam().config;
  testing::ScopedEnv env("ALSA_CONFIG_PATH", config);
  testing::CapturedOutput captured(folder.path() + "/printed");
  {
    Speaker speaker(GetParam().library);
    speaker.PlayTone(Now(), 440, 0.1);
    speaker.PlayTone(Now() + 0.1, 880, 0.1);
    EXPECT_TRUE(testing::WaitFor([&] { return speaker.output() != SpeakerOutput::kNotTried; },
                                 std::chrono::seconds(5)));
    EXPECT_EQ(speaker.output(), SpeakerOutput::kFailed);
    EXPECT_FALSE(speaker.available());
    speaker.Suspend();
    speaker.Resume();
    speaker.PlayTone(Now(), 440, 0.1);
    speaker.Stop();
  }
  EXPECT_EQ(captured.Finish(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, SpeakerWithoutAlsa,
    ::testing::Values(Unusable{"EmptyConfig", ""}, Unusable{"MissingConfig", nullptr},
                      Unusable{"BrokenConfig", "pcm.!default { type nosuchplugin \"unclosed"},
                      Unusable{"DeviceOnNoCard", "pcm.!default { type hw card 7 }"},
                      Unusable{"NoLibrary", "", "libasound-absent.so.2"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace pickadoro
