// The terminal platform's pure pieces: key decoding, colour mapping, where the screen stands.
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "terminal/colors.h"
#include "terminal/key_decoder.h"
#include "terminal/presenter.h"

namespace pickadoro {
namespace {

// An extended PC key: a NUL, then the scan code, so Ext(72) is NUL and 'H'. The braces keep the
// NUL as a character, where a C string would end at it.
std::string Ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The kind counts as much as the value, since curses key codes and character codes are both plain
// numbers. An empty expected string means the input yields no key. Function keys come in blocks of
// twelve: KEY_F(58) is 58 - 48 = 10, the tenth Alt key, and KEY_F(40) is 40 - 36 = 4 in the
// Ctrl-Shift block, which has no PC code.
TEST(DecodeKey, CharactersAndKeyCodesBecomePcKeys) {
  const struct {
    InputKind kind;
    std::uint32_t value;
    std::string key;
  } cases[] = {
      {InputKind::kCharacter, 'q', "q"},
      {InputKind::kCharacter, 'Q', "Q"},
      {InputKind::kCharacter, '8', "8"},
      {InputKind::kCharacter, '\r', "\r"},
      {InputKind::kCharacter, '\n', "\r"},
      {InputKind::kKeyCode, KEY_ENTER, "\r"},
      {InputKind::kCharacter, 27, "\x1b"},
      {InputKind::kCharacter, '\t', "\t"},
      {InputKind::kCharacter, 127, "\x08"},
      {InputKind::kCharacter, 8, "\x08"},
      {InputKind::kKeyCode, KEY_BACKSPACE, "\x08"},
      {InputKind::kCharacter, 1, "\x01"},  // Ctrl-A
      {InputKind::kCharacter, 0, Ext(3)},
      {InputKind::kCharacter, U'\u00e9', "\x82"},  // a typed letter keeps its code page 437 code
      {InputKind::kCharacter, U'\u00a0', "\xff"},
      {InputKind::kCharacter, U'\u4e00', ""},  // no code page 437 code
      {InputKind::kKeyCode, KEY_UP, Ext(72)},
      {InputKind::kKeyCode, KEY_DOWN, Ext(80)},
      {InputKind::kKeyCode, KEY_LEFT, Ext(75)},
      {InputKind::kKeyCode, KEY_RIGHT, Ext(77)},
      {InputKind::kKeyCode, KEY_HOME, Ext(71)},
      {InputKind::kKeyCode, KEY_A1, Ext(71)},
      {InputKind::kKeyCode, KEY_END, Ext(79)},
      {InputKind::kKeyCode, KEY_C1, Ext(79)},
      {InputKind::kKeyCode, KEY_PPAGE, Ext(73)},
      {InputKind::kKeyCode, KEY_NPAGE, Ext(81)},
      {InputKind::kKeyCode, KEY_IC, Ext(82)},
      {InputKind::kKeyCode, KEY_DC, Ext(83)},
      {InputKind::kKeyCode, KEY_BTAB, Ext(15)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(1)), Ext(59)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(10)), Ext(68)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(11)), Ext(133)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(12)), Ext(134)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(13)), Ext(84)},   // Shift-F1
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(24)), Ext(136)},  // Shift-F12
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(25)), Ext(94)},   // Ctrl-F1
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(58)), Ext(113)},  // Alt-F10
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(40)), ""},        // Ctrl-Shift-F4
      {InputKind::kKeyCode, KEY_RESIZE, ""},
      {InputKind::kKeyCode, KEY_MOUSE, ""},
      {InputKind::kKeyCode, KEY_MAX + 7, ""},
  };
  for (const auto& c : cases) {
    // Compared as std::string, so the leading NUL and the scan code after it both count. The
    // message gives kind and number, because many of these keys do not print.
    EXPECT_EQ(DecodeKey(c.kind, c.value), c.key)
        << (c.kind == InputKind::kKeyCode ? "key code " : "character ") << c.value;
  }
}

// PC colours number blue 1 and red 4, curses the reverse, so 1 and 4 change places, as do 3 and 6.
// A foreground of 16 or more blinks: 16 + 12 is blinking 12, which is 8 + 4, so bright red.
// Backgrounds lose their bright bit: 15 becomes 7, and 8 becomes 0, black. The flags in each
// expected style are bold, blink and reverse.
TEST(StyleFor, PcColoursBlinkAndBackgroundsOnSixteenEightAndNoColourTerminals) {
  const struct {
    int fg, bg, colors;
    CursesStyle style;
  } cases[] = {
      {7, 0, 256, {COLOR_WHITE, COLOR_BLACK, false, false, false}},
      {0, 1, 256, {COLOR_BLACK, COLOR_BLUE, false, false, false}},
      {6, 15, 256, {COLOR_YELLOW, COLOR_WHITE, false, false, false}},        // brown on light grey
      {15, 13, 256, {8 + COLOR_WHITE, COLOR_MAGENTA, false, false, false}},  // 13 shows as 5
      {15, 11, 16, {8 + COLOR_WHITE, COLOR_CYAN, false, false, false}},
      {15, 11, 8, {COLOR_WHITE, COLOR_CYAN, true, false, false}},  // no bright colours: bold
      {15, 13, 8, {COLOR_WHITE, COLOR_MAGENTA, true, false, false}},
      {14, 4, 256, {8 + COLOR_YELLOW, COLOR_RED, false, false, false}},
      {16 + 12, 7, 256, {8 + COLOR_RED, COLOR_WHITE, false, true, false}},  // blinking light red
      {16 + 9, 2, 8, {COLOR_BLUE, COLOR_GREEN, true, true, false}},
      {16 + 3, 8, 256, {COLOR_CYAN, COLOR_BLACK, false, true, false}},
      // No colours at all: the highlight bars (background 13 or 5) in reverse video.
      {15, 13, 0, {COLOR_WHITE, COLOR_MAGENTA, true, false, true}},
      {0, 5, 0, {COLOR_BLACK, COLOR_MAGENTA, false, false, true}},
      {15, 11, 0, {COLOR_WHITE, COLOR_CYAN, true, false, false}},
  };
  for (const auto& c : cases) {
    // A failed row does not stop the loop, so the message names the inputs that tell the rows
    // apart.
    EXPECT_EQ(StyleFor(c.fg, c.bg, c.colors), c.style)
        << c.fg << " on " << c.bg << ", " << c.colors;
  }
}

TEST(PlaceScreen, CentredWhenItFitsAndFlaggedWhenNot) {
  // An exact fit starts at offset 0. The parentheses around the expected value keep the macro from
  // splitting it at its commas.
  EXPECT_EQ(PlaceScreen(25, 80), (ScreenPlace{0, 0, true}));
  // The spare space is halved and rounded down: (30 - 25) / 2 is 2 and (101 - 80) / 2 is 10,
  // leaving the odd row and column at the bottom and right.
  EXPECT_EQ(PlaceScreen(30, 101), (ScreenPlace{2, 10, true}));
  // One row or one column too few is enough to fail. Only the flag is checked here, so the offsets
  // of a screen that does not fit are left open.
  EXPECT_FALSE(PlaceScreen(24, 80).fits);
  EXPECT_FALSE(PlaceScreen(25, 79).fits);
}

}  // namespace
}  // namespace pickadoro
