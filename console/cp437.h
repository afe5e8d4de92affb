// Code page 437: the glyph of every code as Unicode, and a plain ASCII stand-in for it.
#pragma once

#include <cstdint>
#include <string>

namespace pickadoro {

char32_t Cp437ToUnicode(std::uint8_t code);
// A printable ASCII character that stands in for the glyph where Unicode cannot be shown.
char Cp437ToAscii(std::uint8_t code);
// UTF-8 text of a run of codes (for tests, dumps and messages).
std::string Cp437ToUtf8(const std::string& codes);

}  // namespace pickadoro
