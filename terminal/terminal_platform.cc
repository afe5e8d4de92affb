// The terminal platform: keys and idling on the terminal, the clocks, entropy, the way out.
#include "terminal/terminal_platform.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "posix/local_time.h"
#include "terminal/file_reader.h"
#include "terminal/key_decoder.h"
#include "terminal/sound/speaker.h"

namespace pickadoro {
namespace {

constexpr int kHangUpStatus = 128 + SIGHUP;
// Keys read ahead of the program at most; the rest wait in the terminal.
constexpr std::size_t kMaxReadyKeys = 256;

timespec ReadClock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

}  // namespace

QuietStderr::QuietStderr() {
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
}

QuietStderr::~QuietStderr() {
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
}

bool AudioThreadLeftRunning() { return Speaker::ThreadLeftRunning(); }

TerminalPlatform::TerminalPlatform()
    : speaker_(std::make_unique<Speaker>()),
      report_{.wake_fd = signals_.wake_fd()},
      presenter_(session_),
      folders_(ProgramFolders()),
      keys_(KeyTable(session_.EntryKeys()), session_.utf8() ? Charset::kUtf8 : Charset::kLocale,
            KeySequenceTimeout(std::getenv("ESCDELAY"))) {}

// The screen goes first, then the speaker (it fades out what sounds, waiting a
// bounded time for a device that blocks), then the handlers.
TerminalPlatform::~TerminalPlatform() = default;

void TerminalPlatform::CheckSignals() {
  signals_.Drain();
  CheckForEnd();
  if (signals_.TakeStopRequest()) StopForCtrlZ();
  // After a stop not our own the shell has had the terminal: it may have drawn
  // and set its own modes. Leaving and repainting takes ours back.
  bool continued = signals_.TakeContinued();
  if (continued) {
    session_.Leave();
    WaitForTheTerminal();
  }
  if (signals_.TakeResized() || continued) {
    const bool was_hidden = !presenter_.fits();
    session_.FollowSize();
    // Keys typed while the screen could not be seen and not read yet go too, before the screen
    // goes out: a key typed once it shows is the player's answer.
    if (was_hidden && PlaceScreen(LINES, COLS).fits) {
      tcflush(STDIN_FILENO, TCIFLUSH);
      keys_.Clear();
    }
    presenter_.Repaint();
  }
}

void TerminalPlatform::CheckForEnd() {
  if (int signal = signals_.ending_signal(); signal != 0) throw ProgramExit{128 + signal};
}

void TerminalPlatform::StopForCtrlZ() {
  speaker_->Suspend();
  session_.Leave();
  signals_.StopProcess();
  // Continued: the terminal may have changed size and been written over meanwhile.
  signals_.TakeContinued();
  WaitForTheTerminal();
  session_.FollowSize();
  presenter_.Repaint();
  speaker_->Resume();
}

void TerminalPlatform::WaitForTheTerminal() {
  // Continued in the background (bg, kill -CONT): the terminal is the shell's until fg, which
  // sends no continue to a job that runs. Looked at a few times a second.
  constexpr int kLookMs = 100;
  while (!OwnsTerminal(STDIN_FILENO)) {
    signals_.Nap(kLookMs);
    signals_.Drain();
    CheckForEnd();
    if (signals_.TakeStopRequest()) signals_.StopProcess();
    signals_.TakeContinued();
  }
}

void TerminalPlatform::ReportAtExit(std::string line) { report_.line = std::move(line); }

TerminalPlatform::ExitReport::~ExitReport() {
  if (!line.empty()) WriteLastLine(STDERR_FILENO, "pickadoro: " + line + "\n", wake_fd);
}

void TerminalPlatform::HangUp() { throw ProgramExit{kHangUpStatus}; }

std::string TerminalPlatform::ReadKey() {
  CheckSignals();
  ReadInput();
  for (;;) {
    std::string key = keys_.Next(Elapsed());
    // Keys typed while the screen cannot be seen are dropped, never held for later.
    if (key.empty() || presenter_.fits()) return key;
  }
}

bool TerminalPlatform::CanTakeInput() const { return keys_.ready() < kMaxReadyKeys; }

void TerminalPlatform::ReadInput() {
  while (CanTakeInput()) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) break;
    char bytes[4096];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      keys_.Feed({bytes, static_cast<std::size_t>(count)}, Elapsed());
    } else if (count < 0 && errno == EAGAIN) {
      break;
    } else if (count == 0 || errno != EINTR) {
      HangUp();  // the end of the input, or a terminal that is gone
    }
  }
}

void TerminalPlatform::Present(const ScreenBuffer& screen) { presenter_.Present(screen); }

void TerminalPlatform::Idle(IdleKind kind) {
  WaitForInput(kind == IdleKind::kOneClockStep ? kClockStepMs : -1);
}

void TerminalPlatform::IdleUntil(double elapsed) {
  // Rounded up, so the program never wakes before the moment it named.
  double left_ms = std::ceil((elapsed - Elapsed()) * 1000);
  WaitForInput(static_cast<int>(std::clamp(left_ms, 0.0, 3600e3)));
}

void TerminalPlatform::WaitForInput(int timeout_ms) {
  CheckSignals();
  // A key begun (a lone Esc) is whole once its time is up, input or not.
  if (std::optional<double> deadline = keys_.Deadline()) {
    double left_ms = std::clamp(std::ceil((*deadline - Elapsed()) * 1000), 0.0, 3600e3);
    if (timeout_ms < 0 || left_ms < timeout_ms) timeout_ms = static_cast<int>(left_ms);
  }
  // The screen's output goes on as the terminal takes it, while the program waits.
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                   {signals_.wake_fd(), POLLIN, 0},
                   presenter_.OutputWait(timeout_ms)};
  int ready = poll(fds, 3, timeout_ms);
  if (ready < 0 && errno != EINTR) HangUp();
  if (ready > 0) {
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) HangUp();
    if (fds[0].revents & POLLIN) {
      // Readable with nothing to read is the end of the input: the terminal is gone.
      int pending = 0;
      if (ioctl(STDIN_FILENO, FIONREAD, &pending) != 0 || pending == 0) HangUp();
    }
  }
  presenter_.ContinueOutput(fds[2]);
  CheckSignals();
}

double TerminalPlatform::Elapsed() {
  timespec now = ReadClock(CLOCK_MONOTONIC);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocalTime TerminalPlatform::Now() { return LocalTimeOf(ReadClock(CLOCK_REALTIME)); }

void TerminalPlatform::SleepUntil(double elapsed) {
  for (;;) {
    CheckSignals();
    double left = elapsed - Elapsed();
    if (left <= 0) return;
    // Keys typed meanwhile are read as they come, so that the decoder knows
    // which bytes came together, and stay queued for the program.
    pollfd fds[2] = {{signals_.wake_fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = CanTakeInput() ? 2 : 1;
    double whole = std::floor(left);
    timespec timeout{static_cast<time_t>(whole), static_cast<long>((left - whole) * 1e9)};
    if (ppoll(fds, count, &timeout, nullptr) > 0 && count == 2 && fds[1].revents != 0) {
      if ((fds[1].revents & POLLIN) == 0) HangUp();
      ReadInput();
    }
  }
}

void TerminalPlatform::PlayTone(double start, double frequency, double sounding) {
  // Elapsed() is CLOCK_MONOTONIC seconds, the speaker's own clock.
  speaker_->PlayTone(start, frequency, sounding);
}

void TerminalPlatform::StopSound() { speaker_->Stop(); }

std::uint64_t TerminalPlatform::Entropy() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  // No kernel randomness: the clocks still differ from run to run.
  timespec real = ReadClock(CLOCK_REALTIME);
  timespec mono = ReadClock(CLOCK_MONOTONIC);
  return (static_cast<std::uint64_t>(real.tv_sec) << 32) ^
         static_cast<std::uint64_t>(real.tv_nsec) ^
         (static_cast<std::uint64_t>(mono.tv_nsec) << 17) ^ static_cast<std::uint64_t>(getpid());
}

OpenedFile TerminalPlatform::OpenFile(std::string_view name) {
  return OpenInFolders(folders_, name, [this] { CheckForEnd(); });
}

}  // namespace pickadoro
