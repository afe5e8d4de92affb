// The PC's 16 colours, blink and background rule, mapped to what curses can show.
#pragma once

namespace pickadoro {

// A cell's looks in curses terms: colour numbers in curses order and attributes.
struct CursesStyle {
  short foreground = 7;
  short background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  friend bool operator==(const CursesStyle&, const CursesStyle&) = default;
};

// PC colour 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) to
// the curses colour of the same look.
short CursesColor(int pc_color);

// A cell's colours (foreground 0-31, 16 and above blinking; background 0-15, of
// which the value mod 8 shows) on a terminal with the given number of colours:
// bright foregrounds are colours 8-15 where there are 16 or more, else bold.
// Without colours (fewer than 8) attributes tell apart what colours would:
// * bright foregrounds (8-15) are bold;
// * light red (12), the colour of the player's own numbers, is underlined too;
// * a blinking foreground blinks and shows in reverse video, so that it stands
//   out where blink is not shown;
// * the magenta background of every highlight bar shows in reverse video.
// So the board's plain numbers are plain, marked ones bold and underlined, drawn
// misses bold, hits bold, underlined, blinking and reversed; the board cursor and
// the list highlights are reversed.
CursesStyle StyleFor(int foreground, int background, int terminal_colors);

}  // namespace pickadoro
