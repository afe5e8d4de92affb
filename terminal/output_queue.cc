// The terminal's output queue.
#include "terminal/output_queue.h"

#include <cerrno>

namespace pickadoro {

void OutputQueue::Send(std::string_view text) {
  pending_ += text;
  // A cleared next_try_ is the clock's epoch, so it holds nothing back; during a retry wait the
  // text only queues.
  if (busy() && Clock::now() >= next_try_) Push();
}

bool OutputQueue::Push() {
  const std::size_t before = sent_;
  while (sent_ < pending_.size()) {
    const ssize_t written = write_(fd_, pending_.data() + sent_, pending_.size() - sent_);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
    } else {
      // Counting the rest as sent lets Clear drop it below and makes Push return true, so Continue
      // sets no retry wait.
      if (written == 0 || errno != EAGAIN) sent_ = pending_.size();
      break;
    }
  }
  // Taken before Clear, which sets sent_ back to 0.
  const bool moved = sent_ != before;
  if (sent_ == pending_.size()) Clear();
  return moved;
}

pollfd OutputQueue::Wait(int& timeout_ms) const {
  if (!busy()) return {-1, 0, 0};
  const auto now = Clock::now();
  if (now >= next_try_) return {fd_, POLLOUT, 0};
  // Rounded up: with 0.4 ms left, a timeout of 0 would make poll return at once, again and again,
  // until the moment is over.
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
