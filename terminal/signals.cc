// Signal handlers that only set flags and wake the main loop through a pipe.
#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "terminal/curses_session.h"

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
// Whether OnSignal handles the signal: the parent did not ignore it.
bool g_handled[NSIG];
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

bool IsFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  RestoreTerminalAtCrash();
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

void DieOfSignal(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default action does not end a process
}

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
    g_handled[kWatched[i]] = sigaction(kWatched[i], &action, &g_previous[i]) == 0;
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
  for (int signal = 1; signal < NSIG; ++signal) {
    if (g_fatal_installed[signal]) sigaction(signal, &g_previous_fatal[signal], nullptr);
    g_fatal_installed[signal] = false;
  }
  sigaction(SIGPIPE, &g_previous_pipe, nullptr);
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    sigaction(kWatched[i], &g_previous[i], nullptr);
    g_handled[kWatched[i]] = false;
  }
  g_wake_fd = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

int SignalWatch::ending_signal() const { return g_ending_signal; }

void SignalWatch::EndAs(int signal) {
  if (g_ending_signal == 0 && signal > 0 && signal < NSIG && g_handled[signal]) {
    g_ending_signal = signal;
  }
}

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
