// Keys as real keyboards and terminals send them: the numeric keypad in both of its
// modes and modified cursor keys, per terminal entry; bursts of refused keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

// The terminal entries whose keys are covered.
const char* const kTerminals[] = {"xterm", "tmux-256color", "screen", "linux"};

struct TypedKey {
  const char* bytes;
  const char* key;  // the PC key's bytes in hex, as the probe shows them
};

// What every entry's terminal sends from its keypad and cursor keys.
const TypedKey kEveryTerminal[] = {
    // The keypad in application mode, NumLock on.
    {"\x1bOp", "30"},
    {"\x1bOq", "31"},
    {"\x1bOr", "32"},
    {"\x1bOs", "33"},
    {"\x1bOt", "34"},
    {"\x1bOu", "35"},
    {"\x1bOv", "36"},
    {"\x1bOw", "37"},
    {"\x1bOx", "38"},
    {"\x1bOy", "39"},
    {"\x1bOM", "0D"},
    {"\x1bOj", "2A"},
    {"\x1bOk", "2B"},
    {"\x1bOm", "2D"},
    {"\x1bOn", "2E"},
    {"\x1bOo", "2F"},
    // In normal mode, NumLock on: the characters themselves.
    {"8", "38"},
    {"\r", "0D"},
    {"/", "2F"},
    // NumLock off, in normal and in application cursor mode.
    {"\x1b[A", "00 48"},
    {"\x1b[B", "00 50"},
    {"\x1b[D", "00 4B"},
    {"\x1b[C", "00 4D"},
    {"\x1bOA", "00 48"},
    {"\x1bOB", "00 50"},
    {"\x1bOD", "00 4B"},
    {"\x1bOC", "00 4D"},
    {"\x1b[H", "00 47"},
    {"\x1bOH", "00 47"},
    {"\x1b[1~", "00 47"},
    {"\x1b[F", "00 4F"},
    {"\x1bOF", "00 4F"},
    {"\x1b[4~", "00 4F"},
    {"\x1b[5~", "00 49"},
    {"\x1b[6~", "00 51"},
    {"\x1b[2~", "00 52"},
    {"\x1b[3~", "00 53"},
    {"\x1b[E", "00 4C"},
    {"\x1bOE", "00 4C"},
    {"\x1b[G", "00 4C"},
    // Shift, Alt, Ctrl and their combinations act as the plain key.
    {"\x1b[1;2A", "00 48"},
    {"\x1b[1;5B", "00 50"},
    {"\x1b[1;3D", "00 4B"},
    {"\x1b[1;6C", "00 4D"},
    {"\x1b[1;8A", "00 48"},
    {"\x1bO5B", "00 50"},
    {"\x1b[1;5H", "00 47"},
    {"\x1b[1;2F", "00 4F"},
    {"\x1b[5;5~", "00 49"},
    {"\x1b[6;3~", "00 51"},
    {"\x1b[3;2~", "00 53"},
};

LaunchOptions Probe(const std::string& term) {
  LaunchOptions options;
  options.program = PROBE_BINARY;
  options.environment = {{"TERM", term}, {"LANG", "C.UTF-8"}};
  return options;
}

// How many keys the probe has echoed, and the last one's bytes in hex.
int KeyCount(const PtyTerminal& terminal) {
  try {
    return std::stoi(terminal.Text(21, 1, 8));
  } catch (const std::exception&) {
    return 0;
  }
}
std::string LastKey(const PtyTerminal& terminal) {
  std::string hex = terminal.Text(20, 1, 40);
  return hex.substr(0, hex.find_last_not_of(' ') + 1);
}

void ExpectKeys(const std::string& term, const std::vector<TypedKey>& typed) {
  SCOPED_TRACE("TERM=" + term);
  PtyTerminal terminal(Probe(term));
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Text(11, 16, 1) == "X"; })) << terminal.Dump();
  int count = 0;
  for (const TypedKey& key : typed) {
    terminal.Send(key.bytes);
    // A sequence curses does not know arrives as several keys (Esc first).
    const int before = count;
    EXPECT_TRUE(terminal.WaitFor([&] { return KeyCount(terminal) > before; })) << key.key;
    terminal.WaitFor([] { return false; }, 30ms);  // the rest of a split sequence
    count = KeyCount(terminal);
    EXPECT_EQ(count, before + 1) << "typed " << ::testing::PrintToString(key.bytes);
    EXPECT_EQ(LastKey(terminal), key.key) << "typed " << ::testing::PrintToString(key.bytes);
  }
}

TEST(Keys, TheKeypadAndModifiedCursorKeysOfEveryTerminalArriveAsPcKeys) {
  for (const char* term : kTerminals) {
    std::vector<TypedKey> typed(std::begin(kEveryTerminal), std::end(kEveryTerminal));
    if (std::string(term) == "linux") {
      // The Linux console's keypad in application mode: its own letters for + - * /.
      typed.insert(typed.end(),
                   {{"\x1bOl", "2B"}, {"\x1bOS", "2D"}, {"\x1bOR", "2A"}, {"\x1bOQ", "2F"}});
    } else {
      // Elsewhere ESC O Q is F2 and stays so.
      typed.push_back({"\x1bOQ", "00 3C"});
    }
    ExpectKeys(term, typed);
  }
}

LaunchOptions ProgramIn(const std::string& term) {
  LaunchOptions options = Program();
  options.environment = {{"TERM", term}, {"LANG", "C.UTF-8"}};
  return options;
}

std::vector<std::string> ChartPage(const PtyTerminal& terminal) {
  std::vector<std::string> page;
  for (int row = 6; row < 20; ++row) page.push_back(terminal.Text(row, 15, 53));
  return page;
}

// Keypad 2, 8, 5 and Enter in tmux, as the keypad sends them in application mode
// and in normal mode: the menu moves, the viewer scrolls (and a refused 5 does
// not leave it, as an Esc would), and the picker takes 5 then Enter as a count.
TEST(Keys, TheKeypadWorksAtTheMenuInTheViewerAndInThePicker) {
  const struct {
    const char* mode;
    const char *two, *eight, *five, *enter;
  } modes[] = {{"application", "\x1bOr", "\x1bOx", "\x1bOu", "\x1bOM"},
               {"normal", "2", "8", "5", "\r"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    PtyTerminal terminal(ProgramIn("tmux-256color"));
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    terminal.Send(m.two);
    ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
    terminal.Send(m.five);
    terminal.Send(m.eight);
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();

    terminal.Send(m.enter);
    ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
        << terminal.Dump();
    terminal.Send(m.five);
    ASSERT_TRUE(terminal.WaitForText(24, 28, "Press Esc or Q to exit.")) << terminal.Dump();
    const std::vector<std::string> first_page = ChartPage(terminal);
    for (int i = 0; i < 3; ++i) terminal.Send(m.two);
    ASSERT_TRUE(terminal.WaitFor([&] { return ChartPage(terminal)[0] == first_page[3]; }))
        << terminal.Dump();
    terminal.Send(m.five);
    terminal.Send(m.eight);
    ASSERT_TRUE(terminal.WaitFor([&] { return ChartPage(terminal)[0] == first_page[2]; }))
        << terminal.Dump();
    terminal.SendKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();

    terminal.Send(m.two);
    terminal.Send(m.two);
    terminal.Send(m.enter);
    ASSERT_TRUE(terminal.WaitForText(12, 13, "Enter how many numbers you wish to pick? (1 - 15) "))
        << terminal.Dump();
    terminal.Send(m.five);
    terminal.Send(m.enter);
    // The window for five numbers, from column 28 to 51; no error window.
    ASSERT_TRUE(terminal.WaitForText(13, 51, "╝")) << terminal.Dump();
    EXPECT_EQ(terminal.Text(11, 28, 1), "╔") << terminal.Dump();
  }
}

// Keys typed while the "too small" notice is up never run when the window grows.
TEST(Keys, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Resize(25, 79);
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.Dump().find("The terminal is too small.") != std::string::npos;
  })) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("\x1bOr");
  terminal.SendKey(VTERM_KEY_ENTER);
  // Let the program read them while it is small.
  terminal.WaitFor([] { return false; }, 200ms);
  terminal.Resize(25, 80);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.WaitFor([] { return false; }, 300ms);
  EXPECT_TRUE(MenuShows(terminal, 1, 0, 0, 0ms)) << terminal.Dump();
  // Keys typed once it can be seen count again.
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
}

// What is dropped when the screen comes back is only what was typed before it came: a key typed
// as soon as it shows is the player's answer, however late the program gets to its flush (it is
// made to wait before each, as on a loaded machine). The screen comes back after a resize, and
// after a continue with the window grown while the program was stopped (a stop not its own, which
// leaves the terminal to the program).
TEST(Keys, AKeyTypedAsSoonAsTheScreenIsBackCounts) {
  LaunchOptions options = Program();
  options.environment.emplace_back("LD_PRELOAD", SLOW_FLUSH_SHIM);
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  int highlighted = 1;
  for (const bool stopped : {false, true}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      SCOPED_TRACE((stopped ? "continued, attempt " : "resized, attempt ") +
                   std::to_string(attempt));
      terminal.Resize(24, 80);
      // The notice's last line: all of it has come.
      ASSERT_TRUE(terminal.WaitFor([&] {
        return terminal.Dump().find("This one is 80x24.") != std::string::npos;
      })) << terminal.Dump();
      if (stopped) {
        terminal.Signal(SIGSTOP);
        ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Stopped(); }));
      }
      // A continue gives the terminal back first, then the screen comes back in the alternate
      // screen; after a resize all that comes is the screen.
      const std::size_t mark = terminal.output().size();
      terminal.Resize(25, 80);
      if (stopped) terminal.Signal(SIGCONT);
      ASSERT_TRUE(terminal.WaitFor([&] {
        const std::string& output = terminal.output();
        const std::size_t screen = stopped ? output.find("\x1b[?1049h", mark) : mark;
        return screen != std::string::npos && output.size() > screen;
      })) << terminal.Dump();
      terminal.SendKey(VTERM_KEY_DOWN);
      highlighted = highlighted % 4 + 1;
      ASSERT_TRUE(MenuShows(terminal, highlighted)) << terminal.Dump();
    }
  }
}

#if PICKADORO_E2E_SANITIZED
constexpr std::chrono::milliseconds kAnswered = 2s;
#else
constexpr std::chrono::milliseconds kAnswered = 1s;
#endif

// Refused keys as auto-repeat gives them (30 a second), 150 at once, and a pasted
// text of 2,000: the Down after each is answered at once, and so is a Ctrl-C.
TEST(Keys, BurstsOfRefusedKeysNeverHoldUpTheKeysAfterThem) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  const std::string left = terminal.KeyBytes(VTERM_KEY_LEFT);
  for (int i = 0; i < 150; ++i) {
    terminal.Send(i % 2 ? left : "x");
    terminal.WaitFor([] { return false; }, 33ms);
  }
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 2, 0, 0, kAnswered)) << terminal.Dump();

  std::string burst;
  for (int i = 0; i < 75; ++i) burst += "x" + left;
  terminal.Send(burst);
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 3, 0, 0, kAnswered)) << terminal.Dump();

  terminal.Send(std::string(2000, 'x'));
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 4, 0, 0, kAnswered)) << terminal.Dump();
  terminal.Send(std::string(2000, 'Z'));
  terminal.Send("\x03");
  EXPECT_EQ(terminal.WaitExit(kAnswered), 128 + SIGINT);
}

}  // namespace
}  // namespace pickadoro::e2e
