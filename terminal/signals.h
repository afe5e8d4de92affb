// The signals that end, stop or resume the program, turned into flags read on the normal path.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace pickadoro {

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
// SIGHUP), or the one the program ends as (SignalWatch::EndAs); 0 for none.
int EndingSignal();

// Ends the process by the signal's default action, as if the signal had never been caught, so
// that whoever waits for it (a shell's loop, a script) learns that the signal ended it.
[[noreturn]] void DieOfSignal(int signal);

// Installs handlers for SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH
// while it lives and puts the previous ones back after. The handlers only record
// the signal and write a byte into a pipe, so a wait in poll(2) on wake_fd()
// ends at once; the program reacts when it next reads keys or waits.
// A signal the program's parent ignores stays ignored (a SIGINT under "trap '' INT", a SIGTSTP
// where no shell could continue the program). SIGPIPE is ignored meanwhile. Every other signal
// whose default action ends the program (and that the program's parent does not ignore) first
// gives the terminal back (RestoreTerminalAtCrash), then takes that action. One instance at a
// time: signal handlers have no other place to write to.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int wake_fd() const { return pipe_[0]; }
  // The first ending signal that arrived (SIGINT, SIGQUIT, SIGTERM, SIGHUP), or 0.
  int ending_signal() const;
  // The program ends as that ending signal would have ended it (a hang-up seen on the terminal
  // rather than signalled): it becomes the ending signal, unless one came first or the parent
  // ignores it.
  void EndAs(int signal);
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
