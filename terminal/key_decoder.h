// What ncurses reads, turned into the key texts the console hands to screens.
#pragma once

#include <cstdint>
#include <string>

namespace pickadoro {

// How ncurses delivered a value: a character (OK from wget_wch) or a KEY_ code (KEY_CODE_YES).
enum class InputKind { kCharacter, kKeyCode };

// The key text for one value read by ncurses: one character for an ordinary key
// (a code page 437 code), NUL and the PC scan code for an extended key, "" for
// anything that is not a key (resize, mouse, codes without a PC equivalent).
std::string DecodeKey(InputKind kind, std::uint32_t value);

}  // namespace pickadoro
