// The terminal's output queue, and its writers and readers that never wait.
#include "terminal/output_queue.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/signals.h"

namespace pickadoro {
namespace {

using Clock = std::chrono::steady_clock;

// Sets the flag read by the terminal's reads and writes only for the call: the flag belongs to
// the terminal's open file, which the shell shares.
template <typename Call>
ssize_t WithoutWaiting(int fd, Call call) {
  const int flags = fcntl(fd, F_GETFL);
  const bool blocking = flags != -1 && (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  ssize_t done = 0;
  do {
    done = call();
  } while (done < 0 && errno == EINTR);
  const int error = errno;
  if (blocking) fcntl(fd, F_SETFL, flags);
  errno = error;
  return done;
}

}  // namespace

ssize_t WriteWithoutWaiting(int fd, const char* data, std::size_t size) {
  return WithoutWaiting(fd, [&] { return write(fd, data, size); });
}

ssize_t ReadWithoutWaiting(int fd, char* data, std::size_t size) {
  return WithoutWaiting(fd, [&] { return read(fd, data, size); });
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

void OutputQueue::Send(std::string_view text) {
  pending_ += text;
  if (busy() && Clock::now() >= next_try_) Push();
}

bool OutputQueue::Push() {
  const std::size_t before = sent_;
  while (sent_ < pending_.size()) {
    const ssize_t written = write_(fd_, pending_.data() + sent_, pending_.size() - sent_);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
    } else {
      if (written == 0 || errno != EAGAIN) sent_ = pending_.size();
      break;
    }
  }
  const bool moved = sent_ != before;
  if (sent_ == pending_.size()) Clear();
  return moved;
}

pollfd OutputQueue::Wait(int& timeout_ms) const {
  if (!busy()) return {-1, 0, 0};
  const auto now = Clock::now();
  if (now >= next_try_) return {fd_, POLLOUT, 0};
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_try_ - now).count();
  if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
  return {-1, 0, 0};
}

void OutputQueue::Continue(const pollfd& waited) {
  // A moment left alone ends with a poll for room, not a try on its own.
  if (!busy() || waited.fd < 0 || waited.revents == 0) return;
  if (!Push()) next_try_ = Clock::now() + kRetryWait;
}

void OutputQueue::Clear() {
  pending_.clear();
  sent_ = 0;
  next_try_ = {};
}

}  // namespace pickadoro
