// Output on its way to the terminal: sent as the terminal takes it, never waiting for one that has
// stopped taking output, and never asking again at once one that says it has room and takes
// nothing; and the writers and readers of the terminal that never wait.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace pickadoro {

// Writes what the terminal takes at once, even where its descriptor blocks: at most size bytes,
// -1 with errno (EAGAIN when it takes nothing now). Safe in a signal handler.
ssize_t WriteWithoutWaiting(int fd, const char* data, std::size_t size);
// What writes the terminal's output: WriteWithoutWaiting, or a test's stand-in for a terminal.
using OutputWriter = ssize_t (*)(int fd, const char* data, std::size_t size);
// Reads what the terminal holds now, even where its descriptor blocks: -1 with EAGAIN when it
// holds nothing (another reader of the terminal took what woke the program), 0 at its end.
ssize_t ReadWithoutWaiting(int fd, char* data, std::size_t size);

// Ends an escape sequence that was cut short, so what follows is read from its start.
inline constexpr char kCancel = '\x18';

// Gives up what the terminal's queue holds and writes the text after an escape sequence's end
// (CAN), without waiting: for leaving a terminal that no longer takes output. A terminal whose
// output is stopped (tcflow(TCOOFF) from elsewhere, Scroll Lock, Ctrl-S under flow control) has
// it resumed first, since it would take no byte at all. Safe in a signal handler. Whether the
// whole text went in.
bool WriteOverStalledOutput(int fd, const char* text, std::size_t size);
// Resumes the output of a terminal that has stopped it, whoever stopped it. Safe in a signal
// handler.
void ResumeOutput(int fd);

// Writes a last line at the program's end (the report on standard error) as fd takes it, after
// the terminal's restore: a stopped terminal has its output resumed, one that says it has room
// and takes nothing is asked again only after a moment (an OutputQueue), and the wait for room
// ends after a second, or at once when an ending signal arrives (through wake_fd, -1 for none).
void WriteLastLine(int fd, std::string_view line, int wake_fd,
                   OutputWriter write = WriteWithoutWaiting);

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
