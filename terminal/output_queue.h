// Output on its way to the terminal: sent as the terminal takes it, never waiting for one that has
// stopped taking output, and never asking again at once one that says it has room and takes
// nothing.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/signals.h"

namespace pickadoro {

// How soon a terminal that said it had room, and then took nothing, is tried again.
inline constexpr std::chrono::milliseconds kRetryWait{20};

class OutputQueue {
 public:
  explicit OutputQueue(int fd, OutputWriter write = WriteWithoutWaiting) : fd_(fd), write_(write) {}

  // Whether part of what was sent is still on its way.
  bool busy() const { return sent_ < pending_.size(); }
  // Whether the terminal stands inside what is on its way: its start taken, the rest not.
  bool cut() const { return sent_ > 0; }

  // Adds text after what is on its way, kept whole until all of it is out, and writes what the
  // terminal takes now unless it is left alone for a moment (below).
  void Send(std::string_view text);
  // Adds text after what is on its way without writing it yet.
  void Add(std::string_view text) { pending_ += text; }
  // Writes what the terminal takes now; whether anything went. Full (EAGAIN) keeps the rest; a
  // terminal gone (EIO after a hang-up) or one that takes 0 bytes gets nothing more.
  bool Push();
  // While output is on its way: the descriptor to poll for room (fd -1 for none), with timeout_ms
  // (-1 for none) lowered to the end of the moment a terminal that said it had room and took
  // nothing is left alone.
  pollfd Wait(int& timeout_ms) const;
  // Goes on writing after a poll of what Wait gave, when the terminal said it had room.
  void Continue(const pollfd& waited);
  // Gives up what is on its way.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  int fd_;
  OutputWriter write_;
  std::string pending_;  // not yet taken by the terminal from sent_ on
  std::size_t sent_ = 0;
  // No try before this moment: the terminal said it had room and took nothing.
  Clock::time_point next_try_{};
};

}  // namespace pickadoro
