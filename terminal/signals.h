// The signals that end, stop or resume the program, turned into flags read on the normal path.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace pickadoro {

// What gives the terminal back when the program dies of a signal it does not
// watch (SIGUSR1, SIGALRM, a crash, ...): the escape text written to fd and the
// modes set on modes_fd, both prepared in advance because a signal handler may
// only write and set modes. Kept until ForgetTerminalRestore().
// The escape text is written as the terminal takes it at once, never waiting for one that has
// stopped taking output: what its queue still holds of the program's screen is dropped for it.
void PrepareTerminalRestore(int fd, std::string_view escapes, int modes_fd, const termios& modes);
void ForgetTerminalRestore();
// Arms again the restore prepared last, after ForgetTerminalRestore(): the terminal taken back.
void RearmTerminalRestore();
// Whether the terminal stands inside a piece of the program's output that was cut short, so
// that a restore must first end the escape sequence it may be in.
void NoteOutputCut(bool cut);

// Writes what the terminal takes at once, even where its descriptor blocks: at most size bytes,
// -1 with errno (EAGAIN when it takes nothing now). Safe in a signal handler.
ssize_t WriteWithoutWaiting(int fd, const char* data, std::size_t size);
// What writes the terminal's output: WriteWithoutWaiting, or a test's stand-in for a terminal.
using OutputWriter = ssize_t (*)(int fd, const char* data, std::size_t size);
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

// While it lives, terminal calls made from a background process group (the shell took the
// terminal before the program gave it back, under a parent that stops at once) go through
// instead of stopping the program with SIGTTOU, which nobody would continue.
class ForegroundCalls {
 public:
  ForegroundCalls();
  ~ForegroundCalls();
  ForegroundCalls(const ForegroundCalls&) = delete;
  ForegroundCalls& operator=(const ForegroundCalls&) = delete;

 private:
  sigset_t previous_{};
};

// Whether the program's process group owns the terminal on fd, as a foreground job does; a
// terminal that cannot tell counts as owned.
bool OwnsTerminal(int fd);

// The first ending signal that arrived while a SignalWatch lives (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP), or 0.
int EndingSignal();

// Installs handlers for SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH
// while it lives and puts the previous ones back after. The handlers only record
// the signal and write a byte into a pipe, so a wait in poll(2) on wake_fd()
// ends at once; the program reacts when it next reads keys or waits.
// A signal the program's parent ignores stays ignored (a SIGINT under "trap '' INT", a SIGTSTP
// where no shell could continue the program). SIGPIPE is ignored meanwhile. Every other signal
// whose default action ends the program (and that the program's parent does not ignore) first
// gives the terminal back as PrepareTerminalRestore said, then takes that action. One instance at
// a time: signal handlers have no other place to write to.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int wake_fd() const { return pipe_[0]; }
  // The first ending signal that arrived (SIGINT, SIGQUIT, SIGTERM, SIGHUP), or 0.
  int ending_signal() const;
  // Whether a Ctrl-Z (SIGTSTP) arrived since the last call; clears it.
  bool TakeStopRequest();
  // Whether a stop request is waiting, without taking it.
  bool StopRequested() const;
  // Whether the program was continued (SIGCONT) since the last call; clears it.
  bool TakeContinued();
  // Whether the terminal changed size (SIGWINCH) since the last call; clears it.
  bool TakeResized();
  // Empties the wake pipe.
  void Drain();
  // Stops the process as SIGTSTP does by default; returns after it is continued. A continue
  // that came after the last stop request already ended that stop: the process then goes on
  // at once, since nobody would continue it again.
  void StopProcess();
  // Sleeps until an ending signal, a stop request or a moment has passed (a background wait).
  void Nap(int timeout_ms);

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace pickadoro
