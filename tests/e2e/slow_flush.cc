// An input flush that takes its time, for LD_PRELOAD: tcflush of a terminal's input (TCIFLUSH,
// TCIOFLUSH) waits SLOW_FLUSH_MS milliseconds (50 without it) before it flushes, as when the
// program loses the processor just before it on a loaded machine. Every other call goes through
// at once.
#include <dlfcn.h>
#include <termios.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {

using TcFlush = int (*)(int, int);

TcFlush RealTcFlush() {
  static const auto real = reinterpret_cast<TcFlush>(dlsym(RTLD_NEXT, "tcflush"));
  return real;
}

long DelayMs() {
  const char* text = std::getenv("SLOW_FLUSH_MS");
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : 50;
}

}  // namespace

extern "C" int tcflush(int fd, int queue) noexcept {
  if (queue == TCIFLUSH || queue == TCIOFLUSH) {
    const long ms = DelayMs();
    timespec delay{ms / 1000, (ms % 1000) * 1'000'000L};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
  }
  TcFlush real = RealTcFlush();
  return real != nullptr ? real(fd, queue) : -1;
}
