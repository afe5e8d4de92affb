// Signal handlers that only set flags and wake the main loop through a pipe.
#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "terminal/output_queue.h"

namespace pickadoro {
namespace {

// The state a signal handler may touch: written by handlers, read by SignalWatch.
volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;
// Continues counted, and the count when the last stop request came.
volatile std::sig_atomic_t g_continues = 0;
volatile std::sig_atomic_t g_continues_at_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_wake_fd = -1;

constexpr int kWatched[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_previous[std::size(kWatched)];
struct sigaction g_previous_pipe;

// The signals whose default action ends the program, apart from the watched
// ones; the real-time signals are added in a loop.
constexpr int kFatal[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV,
    SIGBUS,    SIGFPE,  SIGILL,  SIGABRT,   SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
struct sigaction g_previous_fatal[NSIG];
bool g_fatal_installed[NSIG];

// The terminal's restore, prepared in advance for the fatal handler.
char g_restore_text[1024];
std::size_t g_restore_length = 0;
int g_restore_fd = -1;
int g_modes_fd = -1;
termios g_restore_modes;
volatile std::sig_atomic_t g_restore_armed = 0;
volatile std::sig_atomic_t g_output_cut = 0;

// Ends an escape sequence that was cut short, so what follows is read from its start.
constexpr char kCancel = '\x18';

// A stack for the fatal handler, so that even a stack overflow gives the terminal back.
alignas(16) char g_alternate_stack[64 * 1024];

void Wake() {
  int saved = errno;
  if (g_wake_fd >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(g_wake_fd, &byte, 1);
  }
  errno = saved;
}

extern "C" void OnSignal(int signal) {
  if (signal == SIGTSTP) {
    g_stop_requested = 1;
    g_continues_at_stop = g_continues;
  } else if (signal == SIGCONT) {
    g_continued = 1;
    g_continues = g_continues + 1;
  } else if (signal == SIGWINCH) {
    g_resized = 1;
  } else if (g_ending_signal == 0) {
    g_ending_signal = signal;
  }
  Wake();
}

// Only async-signal-safe calls: fcntl, write(2), tcflush, tcflow, tcgetattr and tcsetattr.
void RestoreTerminal() {
  if (g_restore_armed == 0) return;
  g_restore_armed = 0;
  int saved = errno;
  const auto length = static_cast<ssize_t>(g_restore_length);
  // A terminal inside a cut sequence, or one that no longer takes output, has its queue
  // dropped and the sequence ended first.
  if (g_output_cut != 0 ||
      WriteWithoutWaiting(g_restore_fd, g_restore_text, g_restore_length) != length) {
    WriteOverStalledOutput(g_restore_fd, g_restore_text, g_restore_length);
  }
  tcsetattr(g_modes_fd, TCSANOW, &g_restore_modes);
  errno = saved;
}

bool IsFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  RestoreTerminal();
  // The action the program found: the default, or a handler of the runtime's (a sanitizer's).
  sigaction(signal, &g_previous_fatal[signal], nullptr);
  // A fault the instruction raised comes back as soon as the handler returns.
  if (info != nullptr && info->si_code > 0 && IsFault(signal)) return;
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
}

void InstallFatal(int signal) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0) return;
  // A signal the parent ignores stays ignored.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // The restore goes through from the background too.
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  g_previous_fatal[signal] = previous;
  g_fatal_installed[signal] = sigaction(signal, &action, nullptr) == 0;
}

void UseAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = g_alternate_stack;
  ours.ss_size = sizeof g_alternate_stack;
  sigaltstack(&ours, nullptr);
}

}  // namespace

void PrepareTerminalRestore(int fd, std::string_view escapes, int modes_fd, const termios& modes) {
  g_restore_armed = 0;
  g_restore_length = std::min(escapes.size(), sizeof g_restore_text);
  std::memcpy(g_restore_text, escapes.data(), g_restore_length);
  // A descriptor of the restore's own, made now: the audio thread, which puts
  // standard output on /dev/null in a descriptor table of its own copied
  // later, still reaches the terminal through it when it crashes.
  static int own_fd = -1;
  if (own_fd >= 0) close(own_fd);
  own_fd = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  g_restore_fd = own_fd >= 0 ? own_fd : fd;
  g_modes_fd = modes_fd;
  g_restore_modes = modes;
  // The handler sees the text whole once it sees the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_restore_armed = 1;
}

void ForgetTerminalRestore() { g_restore_armed = 0; }

void RearmTerminalRestore() {
  if (g_restore_length == 0) return;  // none was prepared
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_restore_armed = 1;
}

void NoteOutputCut(bool cut) { g_output_cut = cut ? 1 : 0; }

ssize_t WriteWithoutWaiting(int fd, const char* data, std::size_t size) {
  // The flag belongs to the terminal's open file, which the shell shares: set only for the write.
  const int flags = fcntl(fd, F_GETFL);
  const bool blocking = flags != -1 && (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t written = 0;
  do {
    written = write(fd, data, size);
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (blocking) fcntl(fd, F_SETFL, flags);
  errno = error;
  return written;
}

bool WriteOverStalledOutput(int fd, const char* text, std::size_t size) {
  tcflush(fd, TCOFLUSH);
  ssize_t written = WriteWithoutWaiting(fd, &kCancel, 1);
  if (written < 0 && errno == EAGAIN) {
    // Not a byte goes into an empty queue: the output is stopped.
    ResumeOutput(fd);
    written = WriteWithoutWaiting(fd, &kCancel, 1);
  }
  return written == 1 && WriteWithoutWaiting(fd, text, size) == static_cast<ssize_t>(size);
}

void ResumeOutput(int fd) {
  const int saved = errno;
  // A stop by tcflow(TCOOFF) ends with TCOON; any other (the stop character under flow control,
  // the console's Scroll Lock) ends when flow control is turned off.
  tcflow(fd, TCOON);
  termios modes{};
  if (tcgetattr(fd, &modes) == 0) {
    termios on = modes;
    on.c_iflag |= IXON;
    termios off = modes;
    off.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(fd, TCSANOW, &on);
    tcsetattr(fd, TCSANOW, &off);
    tcsetattr(fd, TCSANOW, &modes);
  }
  errno = saved;
}

void WriteLastLine(int fd, std::string_view line, int wake_fd, OutputWriter write) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  ForegroundCalls from_anywhere;
  OutputQueue out(fd, write);
  out.Send(line);
  if (out.busy() && isatty(fd) == 1) {
    ResumeOutput(fd);
    out.Push();
  }
  while (out.busy()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || EndingSignal() != 0) return;
    int timeout_ms = static_cast<int>(left.count());
    pollfd fds[2] = {out.Wait(timeout_ms), {wake_fd, POLLIN, 0}};
    poll(fds, 2, timeout_ms);
    out.Continue(fds[0]);
  }
}

ForegroundCalls::ForegroundCalls() {
  sigset_t tty_output;
  sigemptyset(&tty_output);
  sigaddset(&tty_output, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &tty_output, &previous_);
}

ForegroundCalls::~ForegroundCalls() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool OwnsTerminal(int fd) {
  const pid_t owner = tcgetpgrp(fd);
  return owner < 0 || owner == getpgrp();
}

int EndingSignal() { return g_ending_signal; }

SignalWatch::SignalWatch() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot create the pipe that signals wake: ") +
                             std::strerror(errno));
  }
  g_ending_signal = 0;
  g_stop_requested = 0;
  g_continued = 0;
  g_continues = 0;
  g_continues_at_stop = 0;
  g_resized = 0;
  g_wake_fd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal must end a blocking wait
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    // A signal the parent ignores stays ignored: it was meant to reach none of its
    // children ("trap '' INT", nohup), and a parent without job control could never
    // continue a program stopped by Ctrl-Z. A resize and a continue are always ours.
    const bool keep_ignored = kWatched[i] != SIGCONT && kWatched[i] != SIGWINCH;
    if (keep_ignored && sigaction(kWatched[i], nullptr, &g_previous[i]) == 0 &&
        !(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(kWatched[i], &action, &g_previous[i]);
  }
  // A write to a closed pipe or socket fails with EPIPE instead of ending the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &g_previous_pipe);

  UseAlternateStack();
  for (int signal : kFatal) InstallFatal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) InstallFatal(signal);
}

SignalWatch::~SignalWatch() {
  ForgetTerminalRestore();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (g_fatal_installed[signal]) sigaction(signal, &g_previous_fatal[signal], nullptr);
    g_fatal_installed[signal] = false;
  }
  sigaction(SIGPIPE, &g_previous_pipe, nullptr);
  for (std::size_t i = 0; i < std::size(kWatched); ++i)
    sigaction(kWatched[i], &g_previous[i], nullptr);
  g_wake_fd = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

int SignalWatch::ending_signal() const { return g_ending_signal; }

bool SignalWatch::TakeStopRequest() {
  bool requested = g_stop_requested != 0;
  g_stop_requested = 0;
  return requested;
}

bool SignalWatch::TakeContinued() {
  bool continued = g_continued != 0;
  g_continued = 0;
  return continued;
}

bool SignalWatch::TakeResized() {
  bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

void SignalWatch::Drain() {
  char buffer[64];
  while (read(pipe_[0], buffer, sizeof buffer) > 0) {
  }
}

bool SignalWatch::StopRequested() const { return g_stop_requested != 0; }

void SignalWatch::Nap(int timeout_ms) {
  pollfd wake{pipe_[0], POLLIN, 0};
  poll(&wake, 1, timeout_ms);
}

void SignalWatch::StopProcess() {
  // Continued already (the parent stopped first, and fg came while the terminal was given
  // back): a stop now would wait for a continue that has come and gone.
  if (g_continues != g_continues_at_stop) return;
  // With the default action back in place, SIGTSTP stops us; raise returns once continued.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &default_action, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace pickadoro
