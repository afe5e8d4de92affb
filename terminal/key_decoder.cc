// Key decoding: ncurses characters and KEY_ codes to PC key texts, and the sequences curses learns.
#include "terminal/key_decoder.h"

#include <curses.h>

#include <initializer_list>
#include <string_view>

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

// One key sequence from its pieces.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

}  // namespace

std::vector<KeyBinding> ExtraKeyBindings() {
  using Scope = KeyBinding::Scope;
  constexpr std::string_view kSs3 = "\x1bO";
  constexpr std::string_view kCsi = "\x1b[";
  std::vector<KeyBinding> bindings;
  // The keypad in application mode. Its keys send ESC O and a letter whatever
  // NumLock says; with NumLock off a terminal sends the cursor keys instead
  // (below). Terminal entries name a few of these letters as the corners of a
  // cursor block (ka1, kb2, ...), but the keys that send them are digits. No PC
  // keypad has a comma key: the terminals that send ESC O l for a key on it
  // (the Linux console) send it for "+".
  static constexpr struct {
    char letter;
    char key;
  } kKeypad[] = {{'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},  {'u', '5'},
                 {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', '\r'}, {'j', '*'},
                 {'k', '+'}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'l', '+'}};
  for (const auto& key : kKeypad) {
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), static_cast<unsigned char>(key.key)});
  }
  // The Linux console sends these for "/", "*" and "-" where xterm-like
  // terminals have F2 to F4; their entries keep that.
  static constexpr struct {
    char letter;
    char key;
  } kLinuxKeypad[] = {{'Q', '/'}, {'R', '*'}, {'S', '-'}};
  for (const auto& key : kLinuxKeypad) {
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), key.key, Scope::kWhereUnused});
  }

  // Cursor and editing keys: the final letter of ESC [ x / ESC O x, or the number of ESC [ n ~.
  static constexpr struct {
    char letter;
    int code;
  } kLettered[] = {{'A', KEY_UP},   {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT},
                   {'H', KEY_HOME}, {'F', KEY_END},  {'E', KEY_B2}};
  static constexpr struct {
    char number;
    int code;
  } kNumbered[] = {{'1', KEY_HOME},  {'2', KEY_IC},    {'3', KEY_DC},   {'4', KEY_END},
                   {'5', KEY_PPAGE}, {'6', KEY_NPAGE}, {'7', KEY_HOME}, {'8', KEY_END}};
  for (const auto& key : kLettered) {
    bindings.push_back({Join({kCsi, {&key.letter, 1}}), key.code});
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), key.code});
  }
  // The Linux console's keypad 5 with NumLock off.
  bindings.push_back({Join({kCsi, "G"}), KEY_B2});
  for (const auto& key : kNumbered) {
    bindings.push_back({Join({kCsi, {&key.number, 1}, "~"}), key.code});
  }
  // Modifiers 2 to 16: 1 + the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8.
  for (int modifier = 2; modifier <= 16; ++modifier) {
    const std::string m = std::to_string(modifier);
    for (const auto& key : kLettered) {
      bindings.push_back({Join({kCsi, "1;", m, {&key.letter, 1}}), key.code});
      // Older terminals put the modifier straight after ESC O.
      if (modifier <= 8) bindings.push_back({Join({kSs3, m, {&key.letter, 1}}), key.code});
    }
    for (const auto& key : kNumbered) {
      bindings.push_back({Join({kCsi, {&key.number, 1}, ";", m, "~"}), key.code});
    }
  }
  return bindings;
}

std::string DecodeKey(InputKind kind, std::uint32_t value) {
  return kind == InputKind::kKeyCode ? DecodeKeyCode(value) : DecodeCharacter(value);
}

}  // namespace pickadoro
