// The terminal platform through a probe program: glyphs, colours and blink as a terminal shows
// them, and keys.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <variant>
#include <vector>

#include "console/cp437.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

LaunchOptions Probe(const char* term = "xterm-256color") {
  LaunchOptions options;
  options.program = PROBE_BINARY;
  options.environment = {{"TERM", term}, {"LANG", "C.UTF-8"}};
  return options;
}

bool ChartShows(PtyTerminal& terminal) {
  return terminal.WaitFor([&] { return terminal.Text(11, 16, 1) == "X"; });
}

// The terminal's palette index for a PC colour 0-15.
int Ansi(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

TEST(TerminalPlatform, ShowsEveryCodeWithItsUnicodeGlyph) {
  PtyTerminal terminal(Probe());
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  for (int code = 0; code < 256; ++code) {
    std::string expected = code == 13 ? " " : Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(terminal.Cell(1 + code / 32, 1 + code % 32).text, expected) << "code " << code;
  }
}

TEST(TerminalPlatform, ShowsThePcColoursBlinkAndBackgroundsModEight) {
  PtyTerminal terminal(Probe());
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  for (int fg = 0; fg < 32; ++fg) {
    ShownCell cell = terminal.Cell(10, 1 + fg);
    EXPECT_EQ(cell.foreground, Ansi(fg & 15)) << "foreground " << fg;
    EXPECT_EQ(cell.background, 0) << "foreground " << fg;
    EXPECT_EQ(cell.blink, fg >= 16) << "foreground " << fg;
    EXPECT_FALSE(cell.bold) << "foreground " << fg;
  }
  for (int bg = 0; bg < 16; ++bg) {
    ShownCell cell = terminal.Cell(11, 1 + bg);
    EXPECT_EQ(cell.background, Ansi(bg & 7)) << "background " << bg;
    EXPECT_EQ(cell.foreground, 7) << "background " << bg;
  }
}

TEST(TerminalPlatform, ShowsBrightColoursAsBoldOnAnEightColourTerminal) {
  PtyTerminal terminal(Probe("xterm"));
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  for (int fg = 0; fg < 16; ++fg) {
    ShownCell cell = terminal.Cell(10, 1 + fg);
    EXPECT_EQ(cell.foreground, Ansi(fg & 7)) << "foreground " << fg;
    EXPECT_EQ(cell.bold, fg >= 8) << "foreground " << fg;
  }
}

// Waits for the probe to echo its n-th key and returns that key's bytes in hex.
std::string NthKey(PtyTerminal& terminal, int n) {
  std::string count = " " + std::to_string(n) + " ";
  if (!terminal.WaitForText(21, 1, count)) return "no key " + std::to_string(n);
  std::string hex = terminal.Text(20, 1, 40);
  return hex.substr(0, hex.find_last_not_of(' ') + 1);
}

TEST(TerminalPlatform, KeysArriveAsPcKeysAndNonKeysNeverArrive) {
  const struct {
    std::variant<VTermKey, std::string> typed;
    const char* key;
  } cases[] = {
      {VTERM_KEY_UP, "00 48"},
      {VTERM_KEY_DOWN, "00 50"},
      {VTERM_KEY_LEFT, "00 4B"},
      {VTERM_KEY_RIGHT, "00 4D"},
      {VTERM_KEY_HOME, "00 47"},
      {VTERM_KEY_END, "00 4F"},
      {VTERM_KEY_PAGEUP, "00 49"},
      {VTERM_KEY_PAGEDOWN, "00 51"},
      {VTERM_KEY_INS, "00 52"},
      {VTERM_KEY_DEL, "00 53"},
      {static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)), "00 3B"},
      {static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)), "00 44"},
      {static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)), "00 85"},
      {static_cast<VTermKey>(VTERM_KEY_FUNCTION(12)), "00 86"},
      {VTERM_KEY_ENTER, "0D"},
      {std::string("\n"), "0D"},
      {VTERM_KEY_TAB, "09"},
      {VTERM_KEY_BACKSPACE, "08"},
      {std::string("\x08"), "08"},
      // Cursor keys in both forms: application mode, and normal mode, in which a
      // terminal sends them until it has taken the mode the program asks for.
      {std::string("\x1bOA"), "00 48"},
      {std::string("\x1b[B"), "00 50"},
      {std::string("\x1b[D"), "00 4B"},
      {std::string("\x1b[C"), "00 4D"},
      {std::string("\x1b[H"), "00 47"},
      {std::string("\x1bOF"), "00 4F"},
      {std::string("2"), "32"},
      {std::string("\xC3\xA9"), "82"},  // é, by its code page 437 code
      // Control-Shift-F4 is no PC key: it is dropped, and the next key comes through.
      {std::string("\x1b[1;6S"
                   "a"),
       "61"},
  };
  PtyTerminal terminal(Probe());
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  int n = 0;
  for (const auto& c : cases) {
    if (const auto* key = std::get_if<VTermKey>(&c.typed)) {
      terminal.SendKey(*key);
    } else {
      terminal.Send(std::get<std::string>(c.typed));
    }
    EXPECT_EQ(NthKey(terminal, ++n), c.key) << "case " << n;
  }
}

TEST(TerminalPlatform, ALoneEscArrivesAtOnceWhateverEscdelaySays) {
  // curses would hold a lone Esc for a second by default, or for what it makes of ESCDELAY's
  // text; the platform waits 25 ms for anything but a sensible number.
  for (const char* escdelay :
       {static_cast<const char*>(nullptr), "", "abc", "-5", "99999999999", "10001", "100"}) {
    LaunchOptions options = Probe();
    if (escdelay != nullptr) options.environment.emplace_back("ESCDELAY", escdelay);
    PtyTerminal terminal(options);
    ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
    auto sent = std::chrono::steady_clock::now();
    terminal.SendKey(VTERM_KEY_ESCAPE);
    EXPECT_EQ(NthKey(terminal, 1), "1B");
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 300ms)
        << "ESCDELAY " << (escdelay != nullptr ? escdelay : "unset");
  }
}

TEST(TerminalPlatform, KeepsStderrOffTheScreenAndRestoresTheTerminalOnAnException) {
  PtyTerminal terminal(Probe());
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(terminal.Row(row));
  terminal.Send("e");
  EXPECT_EQ(NthKey(terminal, 1), "65");
  // Nothing but the probe's own key rows changed: no text, no scrolling.
  for (int row = 1; row <= 25; ++row) {
    if (row != 20 && row != 21) {
      EXPECT_EQ(terminal.Row(row), before[row - 1]) << "row " << row;
    }
  }
  terminal.Send("x");
  EXPECT_EQ(terminal.WaitExit(), 1);
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  // The message comes after the terminal is restored, on the shell's screen.
  EXPECT_NE(terminal.Dump().find("terminal_probe: a failure"), std::string::npos)
      << terminal.Dump();
}

// The crash handler runs on a stack of its own: a real overflow of the program's stack still
// gives the terminal back before the program dies of it.
TEST(TerminalPlatform, AStackOverflowGivesTheTerminalBack) {
  LaunchOptions options = Probe();
  options.arguments = {"-c", "ulimit -c 0; exec \"$0\"", options.program};
  options.program = "/bin/sh";
  // The fault reaches the program's own handler, not the sanitizers'.
  options.environment.emplace_back("ASAN_OPTIONS", "handle_segv=0:detect_stack_use_after_return=0");
  PtyTerminal terminal(options);
  ASSERT_TRUE(ChartShows(terminal)) << terminal.Dump();
  terminal.Send("s");
  EXPECT_EQ(terminal.WaitExit(), 256 + SIGSEGV);
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A") << "the keypad left in its application mode";
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

}  // namespace
}  // namespace pickadoro::e2e
