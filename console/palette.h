// The sixteen colours of the PC text palette by name, the blink bit, and what SetColors takes.
#pragma once

#include <array>
#include <cstdint>

namespace pickadoro {

// Pass for a colour, row or column that stays as it is.
struct Keep {
  // As a row or column (MoveCursor takes plain numbers) it is -1.
  constexpr operator int() const { return -1; }
};
inline constexpr Keep kKeep{};

// By palette number: a foreground shows all sixteen, a background only the value mod 8
// (kLightCyan shows as cyan, kLightMagenta as magenta, kWhite as light grey).
enum class Color : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// Each colour as the PC's text screen shows it, 0xRRGGBB by palette number: the browser page's
// colours (the terminal shows the terminal's own).
inline constexpr std::array<std::uint32_t, 16> kPaletteRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One side of a colour pair as SetColors takes it: a colour, a blinking one, or kKeep.
class ColorSetting {
 public:
  // Implicit, so that a call reads SetColors(Color::kWhite, kKeep).
  constexpr ColorSetting(Color color) : number_(static_cast<int>(color)) {}
  constexpr ColorSetting(Keep /*keep*/) : number_(kKeep) {}
  // The palette number: 0 to 15, 16 to 31 when blinking, kKeep for none.
  constexpr int number() const { return number_; }

 private:
  friend constexpr ColorSetting Blinking(Color color);
  constexpr explicit ColorSetting(int number) : number_(number) {}
  int number_;
};

// The blink bit: a foreground of colour + 16 shows that colour, blinking.
inline constexpr int kBlinkBit = 16;

constexpr ColorSetting Blinking(Color color) {
  return ColorSetting(static_cast<int>(color) + kBlinkBit);
}

}  // namespace pickadoro
