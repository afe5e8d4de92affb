// The curses screen on the program's terminal: set up in one place, restored in one place.
#pragma once

#include <string>

struct screen;  // curses' SCREEN

namespace pickadoro {

class CursesSession {
 public:
  // Sets the locale from the environment and takes over the terminal: the
  // alternate screen, cbreak (so Ctrl-C and Ctrl-Z stay signals), no echo, no
  // flow control, keys decoded, reads that never wait, the cursor hidden. Throws
  // std::runtime_error with a one-line reason when standard input and output are
  // not a usable terminal.
  CursesSession();
  // Gives the terminal back as it was: modes, colours, cursor, the shell's screen.
  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  // Whether the locale's characters are UTF-8, so the box and block glyphs can be shown.
  bool utf8() const { return utf8_; }

  // Hands the terminal back for a while (a stop); the next screen update takes it again.
  void Leave();
  // Makes curses follow the terminal's size when it has changed (after a
  // resize, or a stop during which one may have happened).
  void FollowSize();

 private:
  screen* screen_ = nullptr;
  bool utf8_ = false;
};

}  // namespace pickadoro
