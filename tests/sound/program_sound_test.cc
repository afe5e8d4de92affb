// The whole program in a pseudo-terminal, its sound captured by ALSA's file plugin.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/program_screens.h"
#include "pty_terminal.h"
#include "sound_fixture.h"
#include "wave_analysis.h"

namespace pickadoro {
namespace {

using e2e::DifferentModes;
using e2e::LaunchOptions;
using e2e::PtyTerminal;
using testing::kRate;
using testing::ReadWav;
using testing::SoundingSegments;

TEST(ProgramSound, ARefusedKeyAtTheMenuSoundsTheErrorTone) {
  testing::TempFolder folder;
  const std::string wav_path = folder.folder() + "/out.wav";
  const std::string config = folder.folder() + "/asound.conf";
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

// Fast rounds through the real program, its draws captured by ALSA's file plugin: every note of
// a draw, the first ones and those right after another tone among them, sounds its whole 7/8
// (a miss 196 Hz for 0.04375 s, a hit 392 Hz for 0.109375 s; the win tune's 392 Hz notes are no
// shorter). A key cuts what still sounds, so each round's tones are let end first.
TEST(ProgramSound, EveryNoteOfTheDrawsSoundsItsWholeLength) {
  constexpr int kRounds = 5;
  testing::TempFolder folder;
  const std::string wav_path = folder.folder() + "/out.wav";
  const std::string config = folder.folder() + "/asound.conf";
  std::ofstream(config) << testing::WavSinkConfig(wav_path);
  LaunchOptions options = e2e::Program();
  options.environment.emplace_back("ALSA_CONFIG_PATH", config);
  PtyTerminal terminal(options);
  ASSERT_TRUE(e2e::StartGame(terminal)) << terminal.Dump();
  // $1, five spots, 1 to 5, the fast draw.
  ASSERT_TRUE(e2e::ChooseStakeAndCount(terminal, true, 1, 4)) << terminal.Dump();
  for (int i = 0; i < 5; ++i) {
    terminal.SendKey(VTERM_KEY_ENTER);
    terminal.SendKey(VTERM_KEY_RIGHT);
  }
  for (int round = 1;; ++round) {
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Text(2, 3, 11) == "Play Again?"; },
                                 std::chrono::seconds(20)))
        << "round " << round << "\n"
        << terminal.Dump();
    // The fast draw's notes sound on after the last number is shown: the stream is quiet once
    // the file stops growing.
    std::uintmax_t size = 0;
    int still = 0;
    for (int look = 0; look < 200 && still < 5; ++look) {
      terminal.WaitFor([] { return false; }, std::chrono::milliseconds(50));
      std::error_code error;
      const std::uintmax_t now = std::filesystem::file_size(wav_path, error);
      still = now == size ? still + 1 : 0;
      size = now;
    }
    if (round == kRounds) break;
    terminal.Send("y");
    ASSERT_TRUE(terminal.WaitForText(2, 4, "Same Bet?")) << terminal.Dump();
    terminal.Send("y");
  }
  terminal.Send("n");
  ASSERT_TRUE(terminal.WaitForText(12, 25, "You are quitting with ")) << terminal.Dump();
  terminal.Send("q");
  ASSERT_TRUE(e2e::MenuShows(terminal, 1, 0, 0, std::chrono::seconds(10))) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);

  const auto segments = SoundingSegments(ReadWav(wav_path).samples);
  int misses = 0;
  int hits = 0;
  for (const auto& note : segments) {
    const bool miss = std::abs(note.frequency - 196) < 5;
    const bool hit = std::abs(note.frequency - 392) < 10;
    if (!miss && !hit) continue;
    (miss ? misses : hits) += 1;
    const double sounding = miss ? 0.04375 : 0.109375;
    EXPECT_GE(note.seconds(), sounding - 0.002)
        << (miss ? "miss" : "hit") << " note at sample " << note.first;
  }
  EXPECT_GE(misses + hits, 20 * kRounds);
}

// The thread of the process that waits in open() for a reader of a FIFO, or 0.
pid_t AudioThreadWaitingForAFifoReader(pid_t pid) {
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string waits_in;
    std::ifstream(task.path() / "wchan") >> waits_in;
    if (waits_in == "wait_for_partner") return std::stoi(task.path().filename().string());
  }
  return 0;
}

// Whether a thread of the process waits in open() for a reader of a FIFO.
bool WaitsForAFifoReader(pid_t pid) { return AudioThreadWaitingForAFifoReader(pid) != 0; }

// An ALSA set-up whose file plugin opens a FIFO that nobody reads: the open never returns.
std::string StalledDeviceConfig(const testing::TempFolder& folder) {
  const std::string fifo = folder.folder() + "/sound.fifo";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string config = folder.folder() + "/asound.conf";
  std::ofstream(config) << "pcm.null { type null }\n"
                        << "pcm.!default { type file slave.pcm null file \"" << fifo
                        << "\" format raw }\n";
  return config;
}

// The program's goal is half a second; the bound leaves room for a loaded machine.
#if PICKADORO_E2E_SANITIZED
constexpr auto kQuitBound = std::chrono::milliseconds(3000);
#else
constexpr auto kQuitBound = std::chrono::milliseconds(1000);
#endif

struct WayOut {
  const char* name;
  enum class How { kKey, kSignal, kHangUp } how;
  int status;  // 256 + N for an end by signal N
};

class StalledSoundDevice : public ::testing::TestWithParam<WayOut> {};

TEST_P(StalledSoundDevice, NeverHoldsTheProgramAndTheTerminalComesBack) {
  testing::TempFolder folder;
  LaunchOptions options;
  options.program = PICKADORO_BINARY;
  options.environment.emplace_back("ALSA_CONFIG_PATH", StalledDeviceConfig(folder));
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("x");  // the error tone: the audio thread opens the device
  ASSERT_TRUE(terminal.WaitFor([&] { return WaitsForAFifoReader(terminal.pid()); }))
      << "the audio thread never reached the device";

  auto asked = std::chrono::steady_clock::now();
  switch (GetParam().how) {
    case WayOut::How::kKey:
      terminal.Send("q");
      break;
    case WayOut::How::kSignal:
      terminal.Signal(SIGTERM);
      break;
    case WayOut::How::kHangUp:
      terminal.HangUp();
      break;
  }
  std::optional<int> status = terminal.WaitExit(kQuitBound);
  ASSERT_TRUE(status) << "still running " << kQuitBound.count() << " ms later";
  EXPECT_EQ(*status, GetParam().status);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, kQuitBound);
  if (GetParam().how != WayOut::How::kHangUp) {
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, StalledSoundDevice,
                         ::testing::Values(WayOut{"Quit", WayOut::How::kKey, 0},
                                           WayOut{"Sigterm", WayOut::How::kSignal, 256 + SIGTERM},
                                           WayOut{"HangUp", WayOut::How::kHangUp, 256 + SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

// A crash in the audio thread (here its signal, as a fault would raise it) still
// gives the terminal back before the program dies of it.
TEST(ProgramSound, AFaultInTheAudioThreadGivesTheTerminalBack) {
  testing::TempFolder folder;
  LaunchOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", "ulimit -c 0; exec \"$0\"", PICKADORO_BINARY};
  options.environment.emplace_back("ALSA_CONFIG_PATH", StalledDeviceConfig(folder));
  // The signal reaches the program's own handler, not the sanitizers'.
  options.environment.emplace_back("ASAN_OPTIONS", "handle_segv=0");
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitForText(11, 27, "  Learn to Pickadoro   ")) << terminal.Dump();
  terminal.Send("x");
  pid_t audio = 0;
  ASSERT_TRUE(terminal.WaitFor([&] {
    audio = AudioThreadWaitingForAFifoReader(terminal.pid());
    return audio != 0;
  })) << "the audio thread never reached the device";
  ASSERT_EQ(syscall(SYS_tgkill, terminal.pid(), audio, SIGSEGV), 0);
  EXPECT_EQ(terminal.WaitExit(kQuitBound), 256 + SIGSEGV);
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

}  // namespace
}  // namespace pickadoro
