// Shows the 80x25 screen buffer on the curses screen, touching only the cells that changed.
#pragma once

#include <poll.h>

#include <array>

#include "console/screen_buffer.h"

namespace pickadoro {

enum class GlyphSet { kUnicode, kAscii };

// Where the 80x25 screen stands in a terminal of the given size (0-based top
// left corner), and whether it fits at all.
struct ScreenPlace {
  int top = 0;
  int left = 0;
  bool fits = true;
  friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};
ScreenPlace PlaceScreen(int lines, int columns);

class CursesSession;

// Needs a curses screen that is set up (and stays so while it lives).
class Presenter {
 public:
  // On the session's screen, whose output the terminal takes at its own pace: the glyphs the
  // session's locale shows.
  explicit Presenter(CursesSession& session);
  // On a curses screen that writes its output itself.
  explicit Presenter(GlyphSet glyphs);

  // Brings the terminal up to the buffer with one terminal update. While the terminal is still
  // taking an earlier one, the buffer waits, and only the latest is shown once it has.
  void Present(const ScreenBuffer& screen);
  // For a wait in poll(2) while output is on its way: see CursesSession::OutputWait. Without a
  // session, fd is -1.
  pollfd OutputWait(int& timeout_ms);
  // After that wait: sends on what the terminal has room for, then the screen that waited.
  void ContinueOutput(const pollfd& waited);
  // The terminal's picture is lost or its size changed (resize, continued after
  // a stop): place the screen anew and draw all of it from the last buffer.
  void Repaint();
  // Whether the screen fits the terminal, so that the player can see it.
  bool fits() const { return place_.fits; }

 private:
  void DrawCell(int row, int col, const Cell& cell);
  void DrawNotice();
  void Update();
  short PairFor(short foreground, short background);

  CursesSession* session_ = nullptr;
  std::array<wchar_t, 256> glyphs_{};
  int colors_ = 0;
  ScreenBuffer latest_;
  bool have_latest_ = false;
  bool latest_waits_ = false;  // latest_ is not shown yet: the terminal was busy
  // What the terminal shows; meaningful only while shown_valid_.
  ScreenBuffer shown_;
  bool shown_valid_ = false;
  bool notice_shown_ = false;
  ScreenPlace place_;
  // curses colour pairs by foreground (0-15) * 8 + background (0-7); 0 = not made yet.
  std::array<short, 128> pairs_{};
  short next_pair_ = 1;
};

}  // namespace pickadoro
