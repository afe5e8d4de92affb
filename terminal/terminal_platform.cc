// The terminal platform: keys and idling on the terminal, the clocks, entropy, the way out.
#include "terminal/terminal_platform.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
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

// The parent of a process, from /proc/PID/stat (its fourth field, after the parenthesised
// command name); 0 when it cannot be told.
pid_t ParentOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512];
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0) return 0;
  text[length] = '\0';
  const char* end = std::strrchr(text, ')');
  int parent = 0;
  if (end == nullptr || std::sscanf(end + 1, " %*c %d", &parent) != 1) return 0;
  return parent;
}

// Whether the program's process group is orphaned, as far as its line of parents tells: no
// parent in another group of its session, that is no shell left that could bring it to the
// foreground (the one that started it has ended, and the program was adopted).
bool GroupOrphaned() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t parent = getppid();
  // A parent in the program's own group (sh -c, timeout) is followed to its own parent.
  for (int depth = 0; depth < 64 && parent > 0; ++depth) {
    const pid_t its_session = getsid(parent);
    if (its_session < 0) return errno == EPERM;  // another session's, or gone meanwhile
    if (its_session != session) return true;
    if (getpgid(parent) != group) return false;
    parent = ParentOf(parent);
  }
  return false;
}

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
  // and set its own modes. Letting it go and repainting takes ours back.
  bool continued = signals_.TakeContinued();
  if (continued) {
    // Continued while the shell or another of its jobs may own the terminal (kill -CONT, bg):
    // not a byte nor a mode goes to it before the program owns it again.
    session_.LetGo();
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
  for (;;) {
    const pid_t owner = tcgetpgrp(STDIN_FILENO);
    if (owner == getpgrp()) return;
    // The session has ended (the terminal is nobody's controlling terminal now), or no shell of
    // it is left to bring the program back: it ends as the system ends a stopped job then.
    if (owner < 0 || GroupOrphaned()) HangUp();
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

void TerminalPlatform::HangUp() {
  signals_.EndAs(SIGHUP);
  throw ProgramExit{kHangUpStatus};
}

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
    // Another reader of the terminal may have taken what poll saw.
    ssize_t count = ReadWithoutWaiting(STDIN_FILENO, bytes, sizeof bytes);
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
  // The terminal is gone when it says so; its end of input (a read of 0 bytes, or EIO) is
  // found by the read.
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) HangUp();
  // A continue that came meanwhile lets the terminal go before any output goes on.
  CheckSignals();
  presenter_.ContinueOutput(fds[2]);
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
