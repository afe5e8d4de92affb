// The curses screen on the program's terminal: set up in one place, restored in one place, and
// its output sent on by the program itself, so that a terminal that stops taking output never
// holds the program.
#pragma once

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/output_queue.h"

struct screen;  // curses' SCREEN

namespace pickadoro {

// The most of a terminal that curses is given. The 80x25 screen stands in the middle of this
// much; a larger terminal shows it there too and costs no more memory or time.
inline constexpr int kMaxCursesLines = 120;
inline constexpr int kMaxCursesColumns = 400;

struct TerminalSize {
  int lines = 0;
  int columns = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class CursesSession {
 public:
  // Sets the locale from the environment and takes over the terminal: the
  // alternate screen, cbreak (so Ctrl-C and Ctrl-Z stay signals), no echo, no
  // flow control, keys decoded, reads that never wait, the cursor hidden. Throws
  // std::runtime_error with a one-line reason when standard input and output are
  // not a usable terminal, and ProgramExit when an ending signal came meanwhile.
  CursesSession();
  // Gives the terminal back as it was: modes, colours, cursor, the shell's screen. What the
  // terminal has not taken within a moment is given up (see Leave).
  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  // Whether the locale's characters are UTF-8, so the box and block glyphs can be shown.
  bool utf8() const { return utf8_; }
  // The terminal's size as it reports it; a size it does not know (0 rows or columns) counts as
  // 80x25. Curses works on at most kMaxCursesLines by kMaxCursesColumns of it.
  TerminalSize size() const { return size_; }

  // Hands the terminal back for a while (a stop); the next Update takes it again. A terminal
  // that does not take the restore within a moment has its queue dropped and the restore
  // written over it, so the program can go on.
  void Leave();
  // Makes curses follow the terminal's size when it has changed (after a
  // resize, or a stop during which one may have happened).
  void FollowSize();
  // Brings the terminal up to curses' screen, as doupdate does, and sends the update on. After
  // Leave, the terminal is taken back in the same output: its modes and the keypad's mode.
  void Update();
  // The keys the terminal's entry names, each as the KEY_ code of its capability.
  std::vector<KeyBinding> EntryKeys() const;

  // The output. Curses writes into a file of the program's, never to the terminal itself; what
  // it wrote goes on as fast as the terminal takes it, without waiting for a terminal that has
  // stopped taking output (flow control, a reader that stalls).
  //
  // Whether part of an earlier update is still on its way; a new update should wait for it.
  bool OutputBusy() const { return output_.busy(); }
  // Sends on what curses has written, as far as the terminal takes it now.
  void SendOutput();
  // While output is on its way: the terminal to poll for room (fd -1 for none), with
  // timeout_ms (-1 for none) lowered to the next try where poll cannot tell.
  pollfd OutputWait(int& timeout_ms);
  // Goes on sending after a poll of what OutputWait gave.
  void ContinueOutput(const pollfd& waited);

 private:
  // Curses' output since the last call, taken out of its file.
  std::string TakeWritten();
  // Writes what the terminal takes now; whether anything went.
  bool Push();
  // Tells the crash handler's restore whether the terminal stands inside an update.
  void NoteCut() const;
  // Sends a farewell (endwin's restore) after what is on its way, waiting a moment at most, and
  // sets the shell's modes.
  void GiveBack(const std::string& farewell);
  // Runs a curses call that changes the terminal's modes, with curses' descriptor on the
  // terminal for the time of the call.
  template <typename Call>
  void OnTheTerminal(Call call);

  screen* screen_ = nullptr;
  std::FILE* curses_out_ = nullptr;  // curses' stream; its descriptor is what curses writes to
  int curses_fd_ = -1;
  int written_fd_ = -1;  // the file curses writes into, read back through this descriptor
  termios shell_modes_{};
  termios program_modes_{};
  bool have_modes_ = false;
  bool left_ = false;
  bool utf8_ = false;
  TerminalSize size_;
  OutputQueue output_{STDOUT_FILENO};
};

}  // namespace pickadoro
