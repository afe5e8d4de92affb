// What ncurses reads, turned into the key texts the console hands to screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pickadoro {

// How ncurses delivered a value: a character (OK from wget_wch) or a KEY_ code (KEY_CODE_YES).
enum class InputKind { kCharacter, kKeyCode };

// The key text for one value read by ncurses: one character for an ordinary key
// (a code page 437 code), NUL and the PC scan code for an extended key, "" for
// anything that is not a key (resize, mouse, codes without a PC equivalent).
std::string DecodeKey(InputKind kind, std::uint32_t value);

// A byte sequence a terminal sends for a key, and what curses is to hand over for it.
struct KeyBinding {
  std::string sequence;
  // A KEY_ code, or below KEY_MIN the character the key types, which curses then
  // delivers as if it had been typed.
  int code = 0;
  // Whether it replaces what the terminal's entry makes of the sequence, or is
  // taken only where the entry has no key for it.
  enum class Scope { kAlways, kWhereUnused } scope = Scope::kAlways;
};

// The keys that terminals send besides (or against) what their terminal entry
// says, for curses to be taught at start-up:
// * the numeric keypad in application mode (ESC O and a letter) as its
//   main-keyboard twins, the digits, Enter, "*", "+", "-", "." and "/";
// * the cursor and editing keys in both cursor modes (ESC [ A and ESC O A), as
//   a terminal sends them before it has taken the keypad mode asked for, and
//   the other spellings of Home and End;
// * cursor and editing keys with Shift, Alt, Ctrl or Meta (ESC [ 1 ; 5 A,
//   ESC [ 5 ; 2 ~) as the plain keys.
std::vector<KeyBinding> ExtraKeyBindings();

}  // namespace pickadoro
