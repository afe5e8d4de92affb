// The speaker through real ALSA without a sound card (its default device writes a
// WAV file), on a virtual clock: every state change is reached by moving time.
#include "terminal/sound/speaker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "sound_fixture.h"
#include "terminal/sound/square_synth.h"
#include "virtual_clock.h"
#include "wave_analysis.h"

namespace pickadoro {
namespace {

using testing::kRate;
using testing::ReadWav;
using testing::SoundingSegments;
using testing::VirtualClock;

// The audio thread, and the owner's thread while it waits in the speaker.
constexpr int kBothThreads = 2;

class SpeakerOnVirtualTime : public testing::WavSinkTest {
 protected:
  void Destroy() {
    clock_->RunAlongside([&] { speaker_.reset(); }, kBothThreads);
  }
  // Moves time on to `time` and checks the audio thread came back to wait.
  void AdvanceTo(double time) {
    ASSERT_TRUE(clock_->AdvanceTo(time)) << "the audio thread is busy";
  }

  std::shared_ptr<VirtualClock> clock_ = std::make_shared<VirtualClock>();
  std::optional<Speaker> speaker_{std::in_place, clock_};
};

TEST_F(SpeakerOnVirtualTime, PlaysTheErrorToneOnTime) {
  EXPECT_EQ(speaker_->output(), SpeakerOutput::kNotTried);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kClosed);
  // O3 A then O3 F, each sounding 7/8 of a twentieth note.
  const double start = clock_->Now() + 0.05;
  speaker_->PlayTone(start, 880, 0.0875);
  speaker_->PlayTone(start + 0.1, 698.5, 0.0875);
  AdvanceTo(start + 0.3);
  EXPECT_TRUE(speaker_->available());
  Destroy();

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

TEST_F(SpeakerOnVirtualTime, NeverWritesFarAheadOfTheClock) {
  // A null device takes samples as fast as they come; the stream must still
  // follow the clock, or notes would be written (and heard) early.
  const double begin = clock_->Now();
  speaker_->PlayTone(begin, 440, 0.6);
  for (int step = 0; step < 80; ++step) {
    const double t = begin + step * 0.01;
    AdvanceTo(t);
    double written = static_cast<double>(ReadWav(wav_path()).samples.size()) / kRate;
    // The device's buffer (about 50 ms) and one chunk.
    ASSERT_LE(written, t - begin + 0.07) << "at " << t - begin << " s";
  }
  Destroy();
  auto segments = SoundingSegments(ReadWav(wav_path()).samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].seconds(), 0.6, 0.0005);
}

TEST_F(SpeakerOnVirtualTime, AQuietSpellDropsTheStreamAndTheNextToneStartsOnTime) {
  const double begin = clock_->Now();
  speaker_->PlayTone(begin, 440, 0.1);
  AdvanceTo(begin + 0.05);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kRunning);
  // The tone, its tail and the device's buffer are over; the stream waits half a second.
  AdvanceTo(begin + 0.6);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kRunning);
  AdvanceTo(begin + 1.0);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kOpen) << "the quiet stream was not dropped";

  speaker_->PlayTone(begin + 1.5, 880, 0.1);
  AdvanceTo(begin + 1.55);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kRunning);
  AdvanceTo(begin + 2.0);
  Destroy();
  auto segments = SoundingSegments(ReadWav(wav_path()).samples);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_NEAR(segments[1].frequency, 880, 8.8);
  // Whole: the device was only prepared again, in time for the tone.
  EXPECT_NEAR(segments[1].seconds(), 0.1, 0.0005);
}

// Notes as a draw plays them. A fast draw asks for a note every hundredth of a second, each to
// start as the one before ends, a little ahead of the clock; a slow one asks for each at the
// clock's time, as soon as the last one's length is over or a moment later. The first comes
// right after another tune. Meanwhile the stream has written the last note and maybe some
// silence ahead of the clock; every note still sounds its whole 7/8, from its time.
TEST_F(SpeakerOnVirtualTime, EveryNoteOfADrawSoundsItsWholeLengthFromItsTime) {
  constexpr double kLength = 0.05;  // l40
  constexpr double kSounding = kLength * 7 / 8;
  // After the previous note's start: the stream still runs for those below 0.06375, the last
  // note's sounding and its tail.
  constexpr double kSteps[] = {0.05, 0.0503, 0.052, 0.056, 0.06, 0.0625, 0.066, 0.2};
  std::vector<double> starts;
  double now = clock_->Now();
  auto play = [&](double asked, double start) {
    if (!starts.empty()) AdvanceTo(asked);  // the audio thread starts with the first tone
    now = asked;
    speaker_->PlayTone(start, 392, kSounding);
    starts.push_back(start);
  };
  for (int round = 0; round < 200; ++round) {
    play(now + 1.0, now + 1.0);  // another tune's note
    for (int note = 0; note < 4; ++note) play(now + 0.01, starts.back() + kLength);
    AdvanceTo(starts.back());
    now = starts.back();
    for (int note = 0; note < 4; ++note) {
      const double at = now + kSteps[(round + note * 3) % std::size(kSteps)];
      play(at, at);
    }
  }
  AdvanceTo(now + 1.0);
  Destroy();

  auto segments = SoundingSegments(ReadWav(wav_path()).samples);
  ASSERT_EQ(segments.size(), starts.size());
  int short_notes = 0;
  int late_notes = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].seconds() < kSounding - 0.002) ++short_notes;
    // Within one stream (the last note and its tail still being written), the notes stand as
    // far apart as their times.
    const double asked = i > 0 ? starts[i] - starts[i - 1] : 1.0;
    if (asked < kSounding + 0.02) {
      const double apart = static_cast<double>(segments[i].first - segments[i - 1].first) / kRate;
      if (std::abs(apart - asked) > 0.001) ++late_notes;
    }
  }
  EXPECT_EQ(short_notes, 0) << "of " << segments.size();
  EXPECT_EQ(late_notes, 0) << "of " << segments.size();
}

TEST_F(SpeakerOnVirtualTime, AtTheEndWhatWasWrittenPlaysOutThenTheDeviceCloses) {
  const double begin = clock_->Now();
  speaker_->PlayTone(begin, 440, 2.0);
  AdvanceTo(begin + 0.3);
  Destroy();
  // The device was closed only once the clock reached the end of what it held,
  // and well within the bound of the wait for it.
  const double closed = clock_->Now();
  auto wav = ReadWav(wav_path());
  ASSERT_TRUE(wav.complete);
  auto segments = SoundingSegments(wav.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_GE(closed - begin, segments[0].seconds());
  EXPECT_LT(closed - begin, 0.3 + Speaker::kQuitWait);
  EXPECT_GT(segments[0].seconds(), 0.3);
  // The end is a fade, not a cut: the last millisecond is well below full level.
  int peak = 0;
  for (std::size_t i = segments[0].last - kRate / 1000; i < segments[0].last; ++i) {
    peak = std::max(peak, std::abs(wav.samples[i]));
  }
  EXPECT_LT(peak, SquareSynth::kLevel * 0.7);
}

TEST_F(SpeakerOnVirtualTime, SuspendClosesTheDeviceAndResumeOpensItAgain) {
  speaker_->PlayTone(clock_->Now(), 440, 0.05);
  AdvanceTo(clock_->Now() + 0.05);
  clock_->RunAlongside([&] { speaker_->Suspend(); }, kBothThreads);
  EXPECT_EQ(speaker_->device(), SpeakerDevice::kClosed);
  // Closed: the file plugin has written its final header.
  auto first = ReadWav(wav_path());
  ASSERT_TRUE(first.complete);
  auto segments = SoundingSegments(first.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].frequency, 440, 4.4);

  speaker_->Resume();
  std::filesystem::remove(wav_path());
  speaker_->PlayTone(clock_->Now(), 880, 0.05);
  AdvanceTo(clock_->Now() + 0.1);
  EXPECT_TRUE(speaker_->available());
  clock_->RunAlongside([&] { speaker_->Suspend(); }, kBothThreads);
  auto second = ReadWav(wav_path());
  ASSERT_TRUE(second.complete);
  segments = SoundingSegments(second.samples);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].frequency, 880, 8.8);
}

// A set-up that fails is tried again with later tones, after pauses of 0.5,
// 1, 2, 4, 8, 16 and then 30 s: attempts at 0, 0.5, 1.5, 3.5, 7.5, 15.5,
// 31.5, 61.5, 91.5 s, seven in the first minute, two a minute after that.
struct Recovery {
  const char* name;
  double fixed;    // when the device becomes usable
  double attempt;  // the first attempt after that, which opens it
};
void PrintTo(const Recovery& recovery, std::ostream* out) {
  *out << "fixed at " << recovery.fixed << " s, opened at " << recovery.attempt << " s";
}

class SpeakerBackOff : public ::testing::TestWithParam<Recovery> {};

TEST_P(SpeakerBackOff, TriesAFailedDeviceAgainAfterLongerAndLongerPauses) {
  testing::TempFolder folder;
  const std::string config = folder.folder() + "/asound.conf";
  std::ofstream(config) << "pcm.!default { type hw card 7 }\n";
  testing::ScopedEnv env("ALSA_CONFIG_PATH", config);
  auto clock = std::make_shared<VirtualClock>();
  std::optional<Speaker> speaker(std::in_place, clock);

  // A tone every tenth of a second, each a chance to try the device.
  const double begin = clock->Now();
  const double step = 0.1;
  for (int i = 0;; ++i) {
    const double t = begin + i * step;
    if (i > 0) {
      ASSERT_TRUE(clock->AdvanceTo(t));
    }
    if (std::abs(t - begin - GetParam().fixed) < step / 2) {
      // A new file, as ALSA notices a changed configuration by its inode and
      // its time in whole seconds.
      std::ofstream(config + ".new") << testing::WavSinkConfig(folder.folder() + "/out.wav");
      std::filesystem::rename(config + ".new", config);
    }
    speaker->PlayTone(t, 440, 0.01);
    ASSERT_TRUE(clock->Settle());
    bool opens = t - begin > GetParam().attempt - step / 2;
    ASSERT_EQ(speaker->output(), opens ? SpeakerOutput::kOpen : SpeakerOutput::kFailed)
        << "at " << t - begin << " s";
    if (opens) break;
  }
  clock->RunAlongside([&] { speaker.reset(); }, kBothThreads);
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, SpeakerBackOff,
    ::testing::Values(Recovery{"FirstPause", 0.2, 0.5}, Recovery{"SecondPause", 1.0, 1.5},
                      Recovery{"FourthPause", 4.0, 7.5}, Recovery{"SixthPause", 20.0, 31.5},
                      Recovery{"CappedPause", 40.0, 61.5}, Recovery{"CappedAgain", 70.0, 91.5}),
    [](const auto& test) { return std::string(test.param.name); });

// Without a working ALSA the speaker is silent, and silent on the terminal too.
struct Unusable {
  const char* name;
  enum class Kind { kText, kMissing, kPath, kFifo } kind = Kind::kText;
  const char* config = "";  // the file's text, or the path for kPath
  const char* library = "libasound.so.2";
};
void PrintTo(const Unusable& unusable, std::ostream* out) { *out << unusable.name; }

class SpeakerWithoutAlsa : public ::testing::TestWithParam<Unusable> {};

TEST_P(SpeakerWithoutAlsa, StaysSilentAndPrintsNothing) {
  testing::TempFolder folder;
  std::string config = folder.folder() + "/asound.conf";
  switch (GetParam().kind) {
    case Unusable::Kind::kText:
      std::ofstream(config) << GetParam().config;
      break;
    case Unusable::Kind::kMissing:
      break;
    case Unusable::Kind::kPath:
      config = GetParam().config;
      break;
    case Unusable::Kind::kFifo:
      ASSERT_EQ(mkfifo(config.c_str(), 0600), 0);
      break;
  }
  testing::ScopedEnv env("ALSA_CONFIG_PATH", config);
  testing::CapturedOutput captured(folder.folder() + "/printed");
  {
    auto clock = std::make_shared<VirtualClock>();
    std::optional<Speaker> speaker(std::in_place, clock, GetParam().library);
    speaker->PlayTone(clock->Now(), 440, 0.1);
    speaker->PlayTone(clock->Now() + 0.1, 880, 0.1);
    // The audio thread waits again, or has ended for want of a library.
    EXPECT_TRUE(clock->Settle(1, [&] { return speaker->output() != SpeakerOutput::kNotTried; }));
    EXPECT_EQ(speaker->output(), SpeakerOutput::kFailed);
    EXPECT_FALSE(speaker->available());
    speaker->Suspend();
    speaker->Resume();
    speaker->PlayTone(clock->Now(), 440, 0.1);
    speaker->Stop();
    clock->RunAlongside([&] { speaker.reset(); }, kBothThreads);
  }
  EXPECT_EQ(captured.Finish(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, SpeakerWithoutAlsa,
    ::testing::Values(Unusable{"EmptyConfig"}, Unusable{"MissingConfig", Unusable::Kind::kMissing},
                      Unusable{"BrokenConfig", Unusable::Kind::kText,
                               "pcm.!default { type nosuchplugin \"unclosed"},
                      Unusable{"DeviceOnNoCard", Unusable::Kind::kText,
                               "pcm.!default { type hw card 7 }"},
                      // Read to its end before anything opens: neither may keep the thread busy.
                      Unusable{"ConfigThatNeverEnds", Unusable::Kind::kPath, "/dev/zero"},
                      Unusable{"ConfigIsAFifo", Unusable::Kind::kFifo},
                      Unusable{"NoLibrary", Unusable::Kind::kText, "", "libasound-absent.so.2"}),
    [](const auto& test) { return std::string(test.param.name); });

// What a sound set-up prints, by the library's own hand or a command it starts,
// reaches no terminal: here ALSA's file plugin writes the samples to standard
// output, or to a command that copies them there.
struct PrintingSetUp {
  const char* name;
  const char* file;  // the file plugin's output
};
void PrintTo(const PrintingSetUp& setup, std::ostream* out) { *out << setup.name; }

class SpeakerOnAPrintingSetUp : public ::testing::TestWithParam<PrintingSetUp> {};

TEST_P(SpeakerOnAPrintingSetUp, PrintsNothing) {
  testing::TempFolder folder;
  const std::string config = std::string(folder.path()) + "/asound.conf";
  std::ofstream(config) << "pcm.null { type null }\n"
                        << "pcm.!default { type file slave.pcm null file " << GetParam().file
                        << " format raw }\n";
  testing::ScopedEnv env("ALSA_CONFIG_PATH", config);
  testing::CapturedOutput captured(std::string(folder.path()) + "/printed");
  {
    auto clock = std::make_shared<VirtualClock>();
    std::optional<Speaker> speaker(std::in_place, clock);
    const double begin = clock->Now();
    speaker->PlayTone(begin, 440, 0.2);
    EXPECT_TRUE(clock->AdvanceTo(begin + 0.3));
    EXPECT_TRUE(speaker->available());
    clock->RunAlongside([&] { speaker.reset(); }, kBothThreads);
  }
  EXPECT_EQ(captured.Finish().size(), 0u) << "bytes printed";
}

INSTANTIATE_TEST_SUITE_P(Outputs, SpeakerOnAPrintingSetUp,
                         ::testing::Values(PrintingSetUp{"ByTheLibrary", "1"},
                                           PrintingSetUp{"ByACommandItStarts", "\"|cat\""}),
                         [](const auto& test) { return std::string(test.param.name); });

class SpeakerOnAFaultyLibrary : public testing::WavSinkTest {};

#ifdef PICKADORO_ALSA_TAKES_NOTHING
TEST_F(SpeakerOnAFaultyLibrary, ADeviceThatTakesNothingHasFailed) {
  auto clock = std::make_shared<VirtualClock>();
  std::optional<Speaker> speaker(std::in_place, clock, PICKADORO_ALSA_TAKES_NOTHING);
  const double begin = clock->Now();
  speaker->PlayTone(begin, 440, 3.0);
  ASSERT_TRUE(clock->AdvanceTo(begin + 0.5));
  EXPECT_EQ(speaker->output(), SpeakerOutput::kOpen);
  // A second without a frame taken, as for a device that stays full: closed,
  // and silent until the next try after a pause.
  ASSERT_TRUE(clock->AdvanceTo(begin + 1.5));
  EXPECT_EQ(speaker->output(), SpeakerOutput::kFailed);
  EXPECT_EQ(speaker->device(), SpeakerDevice::kClosed);
  clock->RunAlongside([&] { speaker.reset(); }, kBothThreads);
}
#endif

#ifdef PICKADORO_ALSA_DEEP_OPEN
constexpr int kHandled = 42;
extern "C" void ExitHandled(int /*signal*/) { _exit(kHandled); }

TEST_F(SpeakerOnAFaultyLibrary, AStackOverflowInTheLibraryStillRunsTheCrashHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A handler as the program's: on the alternate stack, the only one
        // left to a thread whose stack has overflowed.
        struct sigaction action {};
        action.sa_handler = ExitHandled;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, nullptr);
        auto clock = MonotonicSpeakerClock();
        Speaker speaker(clock, PICKADORO_ALSA_DEEP_OPEN);
        speaker.PlayTone(clock->Now(), 440, 0.1);
        sleep(30);
        _exit(1);
      },
      ::testing::ExitedWithCode(kHandled), "");
}
#endif

}  // namespace
}  // namespace pickadoro
