// Signal handlers that only set flags and wake the main loop through a pipe.
#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace pickadoro {
namespace {

// The state a signal handler may touch: written by handlers, read by SignalWatch.
volatile std::sig_atomic_t g_ending_signal = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_wake_fd = -1;

constexpr int kWatched[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_previous[std::size(kWatched)];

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
  } else if (signal == SIGCONT) {
    g_continued = 1;
  } else if (signal == SIGWINCH) {
    g_resized = 1;
  } else if (g_ending_signal == 0) {
    g_ending_signal = signal;
  }
  Wake();
}

}  // namespace

SignalWatch::SignalWatch() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  g_ending_signal = 0;
  g_stop_requested = 0;
  g_continued = 0;
  g_resized = 0;
  g_wake_fd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal must end a blocking wait
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    sigaction(kWatched[i], &action, &g_previous[i]);
  }
}

SignalWatch::~SignalWatch() {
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

void SignalWatch::StopProcess() {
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
