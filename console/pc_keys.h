// The PC keys the game can receive, each named once: the texts PollKey gives for them.
//
// An ordinary key is one character (its code page 437 code); an extended key is
// NUL followed by the PC keyboard's scan code. Every platform maps what it reads
// to these texts, and the browser page is built with this table (web/page_tables.cc).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pickadoro::keys {

// One key of the table: the name the platforms and tests use, and its text.
struct PcKey {
  std::string_view name;
  std::string_view text;
};

namespace detail {
// "\0" and the scan code, as a two-character view of a static array.
template <char kScanCode>
inline constexpr char kExtended[2] = {'\0', kScanCode};
template <char kScanCode>
inline constexpr std::string_view Extended() {
  return {kExtended<kScanCode>, 2};
}
}  // namespace detail

// The ordinary keys with a name of their own.
inline constexpr std::string_view kEnterText{"\r"};
inline constexpr std::string_view kEscText{"\x1b"};
inline constexpr std::string_view kTabText{"\t"};
inline constexpr std::string_view kBackspaceText{"\x08"};

// The table. Scan codes as the PC keyboard's BIOS reports them.
inline constexpr std::array kPcKeys = {
    PcKey{"Enter", kEnterText},
    PcKey{"Esc", kEscText},
    PcKey{"Tab", kTabText},
    PcKey{"Backspace", kBackspaceText},
    PcKey{"ShiftTab", detail::Extended<15>()},
    PcKey{"Up", detail::Extended<72>()},
    PcKey{"Down", detail::Extended<80>()},
    PcKey{"Left", detail::Extended<75>()},
    PcKey{"Right", detail::Extended<77>()},
    PcKey{"Home", detail::Extended<71>()},
    PcKey{"End", detail::Extended<79>()},
    PcKey{"PgUp", detail::Extended<73>()},
    PcKey{"PgDn", detail::Extended<81>()},
    PcKey{"Ins", detail::Extended<82>()},
    PcKey{"Del", detail::Extended<83>()},
    PcKey{"Keypad5", detail::Extended<76>()},
    PcKey{"F1", detail::Extended<59>()},
    PcKey{"F2", detail::Extended<60>()},
    PcKey{"F3", detail::Extended<61>()},
    PcKey{"F4", detail::Extended<62>()},
    PcKey{"F5", detail::Extended<63>()},
    PcKey{"F6", detail::Extended<64>()},
    PcKey{"F7", detail::Extended<65>()},
    PcKey{"F8", detail::Extended<66>()},
    PcKey{"F9", detail::Extended<67>()},
    PcKey{"F10", detail::Extended<68>()},
    PcKey{"F11", detail::Extended<static_cast<char>(133)>()},
    PcKey{"F12", detail::Extended<static_cast<char>(134)>()},
    // The function keys with Shift, Ctrl or Alt.
    PcKey{"ShiftF1", detail::Extended<84>()},
    PcKey{"ShiftF2", detail::Extended<85>()},
    PcKey{"ShiftF3", detail::Extended<86>()},
    PcKey{"ShiftF4", detail::Extended<87>()},
    PcKey{"ShiftF5", detail::Extended<88>()},
    PcKey{"ShiftF6", detail::Extended<89>()},
    PcKey{"ShiftF7", detail::Extended<90>()},
    PcKey{"ShiftF8", detail::Extended<91>()},
    PcKey{"ShiftF9", detail::Extended<92>()},
    PcKey{"ShiftF10", detail::Extended<93>()},
    PcKey{"ShiftF11", detail::Extended<static_cast<char>(135)>()},
    PcKey{"ShiftF12", detail::Extended<static_cast<char>(136)>()},
    PcKey{"CtrlF1", detail::Extended<94>()},
    PcKey{"CtrlF2", detail::Extended<95>()},
    PcKey{"CtrlF3", detail::Extended<96>()},
    PcKey{"CtrlF4", detail::Extended<97>()},
    PcKey{"CtrlF5", detail::Extended<98>()},
    PcKey{"CtrlF6", detail::Extended<99>()},
    PcKey{"CtrlF7", detail::Extended<100>()},
    PcKey{"CtrlF8", detail::Extended<101>()},
    PcKey{"CtrlF9", detail::Extended<102>()},
    PcKey{"CtrlF10", detail::Extended<103>()},
    PcKey{"CtrlF11", detail::Extended<static_cast<char>(137)>()},
    PcKey{"CtrlF12", detail::Extended<static_cast<char>(138)>()},
    PcKey{"AltF1", detail::Extended<104>()},
    PcKey{"AltF2", detail::Extended<105>()},
    PcKey{"AltF3", detail::Extended<106>()},
    PcKey{"AltF4", detail::Extended<107>()},
    PcKey{"AltF5", detail::Extended<108>()},
    PcKey{"AltF6", detail::Extended<109>()},
    PcKey{"AltF7", detail::Extended<110>()},
    PcKey{"AltF8", detail::Extended<111>()},
    PcKey{"AltF9", detail::Extended<112>()},
    PcKey{"AltF10", detail::Extended<113>()},
    PcKey{"AltF11", detail::Extended<static_cast<char>(139)>()},
    PcKey{"AltF12", detail::Extended<static_cast<char>(140)>()},
    // Alt with a letter: the scan code of the letter's key.
    PcKey{"AltQ", detail::Extended<16>()},
    PcKey{"AltW", detail::Extended<17>()},
    PcKey{"AltE", detail::Extended<18>()},
    PcKey{"AltR", detail::Extended<19>()},
    PcKey{"AltT", detail::Extended<20>()},
    PcKey{"AltY", detail::Extended<21>()},
    PcKey{"AltU", detail::Extended<22>()},
    PcKey{"AltI", detail::Extended<23>()},
    PcKey{"AltO", detail::Extended<24>()},
    PcKey{"AltP", detail::Extended<25>()},
    PcKey{"AltA", detail::Extended<30>()},
    PcKey{"AltS", detail::Extended<31>()},
    PcKey{"AltD", detail::Extended<32>()},
    PcKey{"AltF", detail::Extended<33>()},
    PcKey{"AltG", detail::Extended<34>()},
    PcKey{"AltH", detail::Extended<35>()},
    PcKey{"AltJ", detail::Extended<36>()},
    PcKey{"AltK", detail::Extended<37>()},
    PcKey{"AltL", detail::Extended<38>()},
    PcKey{"AltZ", detail::Extended<44>()},
    PcKey{"AltX", detail::Extended<45>()},
    PcKey{"AltC", detail::Extended<46>()},
    PcKey{"AltV", detail::Extended<47>()},
    PcKey{"AltB", detail::Extended<48>()},
    PcKey{"AltN", detail::Extended<49>()},
    PcKey{"AltM", detail::Extended<50>()},
    // Alt with a digit of the top row: 1-9, then 0.
    PcKey{"Alt1", detail::Extended<120>()},
    PcKey{"Alt2", detail::Extended<121>()},
    PcKey{"Alt3", detail::Extended<122>()},
    PcKey{"Alt4", detail::Extended<123>()},
    PcKey{"Alt5", detail::Extended<124>()},
    PcKey{"Alt6", detail::Extended<125>()},
    PcKey{"Alt7", detail::Extended<126>()},
    PcKey{"Alt8", detail::Extended<127>()},
    PcKey{"Alt9", detail::Extended<static_cast<char>(128)>()},
    PcKey{"Alt0", detail::Extended<static_cast<char>(129)>()},
    // Ctrl-@ (Ctrl-2), the key that types NUL, which the PC keyboard gives as an extended key.
    PcKey{"CtrlAt", detail::Extended<3>()},
    // What a platform reads but cannot name as a PC key: bytes the locale cannot
    // decode, a sequence the terminal does not know. Every screen refuses it, as
    // it refuses any extended key it does not take.
    PcKey{"Unknown", detail::Extended<0>()},
};

// The text of a key of the table by its name; "" for a name not in it.
constexpr std::string_view TextOf(std::string_view name) {
  for (const PcKey& key : kPcKeys) {
    if (key.name == name) return key.text;
  }
  return {};
}

namespace detail {
// Not constexpr: reaching it makes Named's call no constant expression.
inline void NoKeyOfThatName() {}
}  // namespace detail

// The text of a key of the table by its name, at compile time: a name not in the
// table does not compile.
consteval std::string_view Named(std::string_view name) {
  std::string_view text = TextOf(name);
  if (text.empty()) detail::NoKeyOfThatName();
  return text;
}

// The keys every screen reads, as PollKey gives them.
inline const std::string kUp{Named("Up")};
inline const std::string kDown{Named("Down")};
inline const std::string kLeft{Named("Left")};
inline const std::string kRight{Named("Right")};
inline const std::string kEnter{Named("Enter")};
inline const std::string kEsc{Named("Esc")};

}  // namespace pickadoro::keys
