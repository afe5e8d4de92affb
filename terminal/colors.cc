// Colour mapping from the PC palette to curses.
#include "terminal/colors.h"

namespace pickadoro {
namespace {

constexpr int kMagenta = 5;    // the PC's, behind every highlight bar
constexpr int kLightRed = 12;  // the player's own numbers

}  // namespace

short CursesColor(int pc_color) {
  // curses numbers colours red-first (ANSI order), the PC blue-first.
  static constexpr short kCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[pc_color & 7];
}

CursesStyle StyleFor(int foreground, int background, int terminal_colors) {
  CursesStyle style;
  style.blink = foreground >= 16;
  int fg = foreground & 15;
  bool bright = fg >= 8;
  style.foreground = CursesColor(fg);
  if (bright) {
    if (terminal_colors >= 16) {
      style.foreground = static_cast<short>(style.foreground + 8);
    } else {
      style.bold = true;
    }
  }
  style.background = CursesColor(background & 7);
  if (terminal_colors < 8) {
    style.underline = fg == kLightRed;
    style.reverse = style.blink || (background & 7) == kMagenta;
  }
  return style;
}

}  // namespace pickadoro
