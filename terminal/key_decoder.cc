// Key decoding: ncurses characters and KEY_ codes to PC key texts.
#include "terminal/key_decoder.h"

#include <curses.h>

#include "console/cp437.h"

namespace pickadoro {
namespace {

std::string Extended(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The scan code of a function key, F1-F12 and their shifted (F13-F24), control
// (F25-F36) and alt (F49-F60) forms as xterm-like terminals number them; 0 when none.
int FunctionKeyScanCode(int n) {
  struct Band {
    int first;      // ncurses number of the band's F1
    int f1_to_f10;  // scan code of the band's F1; F2-F10 follow
    int f11;        // scan code of the band's F11; F12 follows
  };
  static constexpr Band kBands[] = {{1, 59, 133}, {13, 84, 135}, {25, 94, 137}, {49, 104, 139}};
  for (const Band& band : kBands) {
    int i = n - band.first;
    if (i >= 0 && i < 10) return band.f1_to_f10 + i;
    if (i == 10 || i == 11) return band.f11 + i - 10;
  }
  return 0;
}

std::string DecodeKeyCode(std::uint32_t value) {
  switch (value) {
    case KEY_ENTER:
      return "\r";
    case KEY_BACKSPACE:
      return "\x08";
    case KEY_UP:
      return Extended(72);
    case KEY_DOWN:
      return Extended(80);
    case KEY_LEFT:
      return Extended(75);
    case KEY_RIGHT:
      return Extended(77);
    case KEY_HOME:
    case KEY_A1:
      return Extended(71);
    case KEY_END:
    case KEY_C1:
      return Extended(79);
    case KEY_PPAGE:
    case KEY_A3:
      return Extended(73);
    case KEY_NPAGE:
    case KEY_C3:
      return Extended(81);
    case KEY_B2:
      return Extended(76);
    case KEY_IC:
      return Extended(82);
    case KEY_DC:
      return Extended(83);
    case KEY_BTAB:
      return Extended(15);
    default:
      break;
  }
  if (value >= static_cast<std::uint32_t>(KEY_F(1)) &&
      value <= static_cast<std::uint32_t>(KEY_F(60))) {
    int scan_code = FunctionKeyScanCode(static_cast<int>(value) - KEY_F0);
    if (scan_code != 0) return Extended(scan_code);
  }
  return "";  // KEY_RESIZE, KEY_MOUSE and everything else
}

std::string DecodeCharacter(std::uint32_t value) {
  switch (value) {
    case 0:
      return Extended(3);  // Ctrl-@, as the PC keyboard gives it
    case '\n':
    case '\r':
      return "\r";
    case 8:
    case 127:
      return "\x08";
    default:
      break;
  }
  if (value < 128) return std::string(1, static_cast<char>(value));
  // A typed letter beyond ASCII is its code page 437 code, when it has one.
  for (int code = 128; code < 256; ++code) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == value) {
      return std::string(1, static_cast<char>(code));
    }
  }
  return "";
}

}  // namespace

std::string DecodeKey(InputKind kind, std::uint32_t value) {
  return kind == InputKind::kKeyCode ? DecodeKeyCode(value) : DecodeCharacter(value);
}

}  // namespace pickadoro
