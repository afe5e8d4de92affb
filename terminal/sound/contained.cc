// Work run in a child process with limits, watched from the calling thread.
#include "terminal/sound/contained.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>

namespace pickadoro {
namespace {

// How often the watch looks at the child's processor time and at give_up().
constexpr int kWatchStepMs = 10;
// The stack the work goes without in the child.
constexpr std::size_t kStackMargin = std::size_t{64} << 10;
// Where the child writes its answer.
constexpr int kAnswerFd = 3;

double Seconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The size of this process's address space in bytes, read without allocating; 0 if unknown.
std::size_t AddressSpace() {
  int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::array<char, 64> text{};
  ssize_t length = read(fd, text.data(), text.size() - 1);
  close(fd);
  std::size_t pages = 0;
  for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    pages = pages * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? pages * static_cast<std::size_t>(page) : 0;
}

void Limit(int resource, rlim_t value) {
  rlimit limit{value, value};
  setrlimit(resource, &limit);
}

[[gnu::noinline]] bool WithLessStack(const std::function<bool()>& work) {
  std::array<volatile char, kStackMargin> margin{};
  bool passed = work();
  margin[0] = margin[kStackMargin - 1];  // keeps the margin in use until the work is done
  return passed;
}

[[noreturn]] void RunChild(const std::function<bool()>& work, const Containment& bounds,
                           int answer_fd, pid_t parent) {
  // No handler of the program's: a crash here must not give the terminal back,
  // which the program still uses, and nothing here may wake its main loop.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setpgid(0, 0);
  // Killed when the thread that started it ends, the program's end among the ways.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);

  // The standard streams on /dev/null, the answer on kAnswerFd, nothing else.
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int answer = fcntl(answer_fd, F_DUPFD, kAnswerFd);
  if (null < 0 || answer < 0) _exit(1);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(null, fd);
  if (answer != kAnswerFd) dup2(answer, kAnswerFd);
  fcntl(kAnswerFd, F_SETFD, FD_CLOEXEC);
  if (syscall(SYS_close_range, kAnswerFd + 1, ~0U, 0) != 0) {
    for (int fd = kAnswerFd + 1; fd < 65536; ++fd) close(fd);
  }

  Limit(RLIMIT_CORE, 0);
  Limit(RLIMIT_NOFILE, static_cast<rlim_t>(bounds.descriptors));
  // A backstop in whole seconds, should the watch itself be held up.
  Limit(RLIMIT_CPU, static_cast<rlim_t>(std::ceil(bounds.cpu_seconds)) + 1);
  if (std::size_t inherited = AddressSpace(); inherited > 0) {
    Limit(RLIMIT_AS, static_cast<rlim_t>(inherited + bounds.memory_bytes));
  }

  bool passed = false;
  try {
    passed = WithLessStack(work);
  } catch (...) {
    passed = false;
  }
  char verdict = passed ? 'y' : 'n';
  [[maybe_unused]] ssize_t written = write(kAnswerFd, &verdict, 1);
  // The watch kills the child once it has the answer. Ending on its own would
  // run what a runtime does at a process's end (a memory checker's leak report)
  // in this copy of the program, whose other threads are gone.
  alarm(static_cast<unsigned>(std::ceil(bounds.wall_seconds)) + 1);
  for (;;) pause();
}

}  // namespace

bool RunsContained(const std::function<bool()>& work, const Containment& bounds,
                   const std::function<bool()>& give_up) {
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) RunChild(work, bounds, answer[1], parent);
  close(answer[1]);
  if (child < 0) {
    close(answer[0]);
    return false;
  }
  // As the child does, so that it is in no other group by the time it is killed.
  setpgid(child, child);
  clockid_t child_cpu{};
  const bool cpu_known = clock_getcpuclockid(child, &child_cpu) == 0;
  const double deadline = Seconds(CLOCK_MONOTONIC) + bounds.wall_seconds;

  char verdict = 0;
  for (;;) {
    pollfd ready{answer[0], POLLIN, 0};
    int events = poll(&ready, 1, kWatchStepMs);
    if (events > 0) {
      ssize_t n = read(answer[0], &verdict, 1);
      if (n < 0 && errno == EINTR) continue;
      break;  // the answer, or the end of a child that gave none
    }
    if (events < 0 && errno != EINTR) break;
    if (give_up && give_up()) break;
    if (Seconds(CLOCK_MONOTONIC) > deadline) break;
    if (cpu_known && Seconds(child_cpu) > bounds.cpu_seconds) break;
  }
  close(answer[0]);
  // The child has answered or is given up; what it started goes with it.
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return verdict == 'y';
}

}  // namespace pickadoro
