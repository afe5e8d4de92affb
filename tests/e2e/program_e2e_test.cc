// The real program in a pseudo-terminal: the menu as a terminal shows it, keys, and every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

TEST(Program, ShowsTheMenuOnTheBoardInTheAlternateScreen) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  EXPECT_EQ(terminal.Text(9, 20, 37), " ╔═════════════════════════════════╗ ");
  EXPECT_EQ(terminal.Text(10, 20, 39), " ║                                 ║ ██");
  EXPECT_EQ(terminal.Text(11, 20, 37), " ║       Learn to Pickadoro        ║ ");
  EXPECT_EQ(terminal.Text(14, 20, 37), " ║             EXIT                ║ ");
  EXPECT_EQ(terminal.Text(13, 12, 8), " ███████");  // the title strip beside the window
  EXPECT_EQ(terminal.Text(5, 13, 6), "║ 1  ║");
  for (int col = 27; col <= 49; ++col) {
    ShownCell highlighted = terminal.Cell(11, col);
    EXPECT_EQ(highlighted.foreground, kWhite) << col;
    EXPECT_EQ(highlighted.background, kMagenta) << col;
    ShownCell other = terminal.Cell(13, col);
    EXPECT_EQ(other.foreground, kWhite) << col;
    EXPECT_EQ(other.background, kCyan) << col;
  }
  ShownCell frame = terminal.Cell(9, 21);
  EXPECT_EQ(frame.foreground, kBlack);
  EXPECT_EQ(frame.background, kCyan);
  EXPECT_EQ(terminal.Cell(1, 1).background, kBlue);
  EXPECT_EQ(terminal.Cell(25, 80).background, kBlue);
  EXPECT_EQ(terminal.Cell(13, 14).foreground, kLightGrey);
  EXPECT_FALSE(terminal.Cell(11, 27).blink);
  EXPECT_TRUE(terminal.alternate_screen());
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST(Program, KeysMoveTheHighlightAndWrap) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  // Output arrives in order, so by now the whole first screen has been read.
  std::size_t first_screen = terminal.bytes_received();
  terminal.SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(MenuShows(terminal, 1));
  // Only the two changed entries are sent, not the screen again.
  EXPECT_LT(terminal.bytes_received() - first_screen, first_screen / 10);
  terminal.SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(MenuShows(terminal, 4));
  terminal.Send("2");
  EXPECT_TRUE(MenuShows(terminal, 1));
  terminal.Send("8");
  EXPECT_TRUE(MenuShows(terminal, 4));
  // Keys the menu refuses (a lone Esc, a function key) leave the highlight where it is.
  terminal.SendKey(VTERM_KEY_ESCAPE);
  terminal.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  terminal.Send("8");
  EXPECT_TRUE(MenuShows(terminal, 3)) << terminal.Dump();
}

TEST(Program, KeysTypedAheadAreNeverLost) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  std::string downs;
  for (int i = 0; i < 30; ++i) downs += terminal.KeyBytes(VTERM_KEY_DOWN);
  terminal.Send(downs);  // in one write
  // 30 steps down from entry 1 over four entries: 30 mod 4 = 2 further on.
  EXPECT_TRUE(MenuShows(terminal, 3)) << terminal.Dump();
}

TEST(Program, ShowsTheHighlightInReverseVideoOnATerminalWithoutColours) {
  LaunchOptions options = Program();
  options.environment = {{"TERM", "vt100"}, {"LANG", "C.UTF-8"}};
  PtyTerminal terminal(options);
  auto highlighted = [&](int entry) {
    return terminal.WaitFor([&] {
      for (int e = 1; e <= 4; ++e) {
        int row = 10 + e;
        if (terminal.Text(row, 27, 23) != kEntries[e - 1]) return false;
        for (int col = 27; col <= 49; ++col) {
          if (terminal.Cell(row, col).reverse != (e == entry)) return false;
        }
      }
      return true;
    });
  };
  ASSERT_TRUE(highlighted(1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(highlighted(4)) << terminal.Dump();
}

TEST(Program, CtrlSIsAKeyNotAFreezeAlsoAfterAStop) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("\x1a");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Stopped(); }));
  terminal.Signal(SIGCONT);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  // As flow control, Ctrl-S would stop the output and the program at its next
  // write, deaf even to SIGTERM until a Ctrl-Q.
  terminal.Send("\x13");
  terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitExit(), 256 + SIGTERM);
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

// A way out and the exit status it gives; the terminal must be as it was before.
struct WayOut {
  const char* name;
  std::vector<std::string> keys;  // "" is a pause: a key right after Esc is its Alt form
  int signal;
  int status;  // 256 + N for an end by signal N
  LaunchOptions::Start start = LaunchOptions::Start::kAsJob;
};

TEST(Program, EveryWayOutRestoresTheTerminal) {
  const WayOut ways[] = {
      {"q", {"q"}, 0, 0},
      {"Enter on EXIT", {"8", "\r"}, 0, 0},
      {"Esc then q", {"\x1b", "", "q"}, 0, 0},
      // Ended by the signal itself, once the terminal is given back (the shell shows 128 + N).
      {"SIGTERM", {}, SIGTERM, 256 + SIGTERM},
      {"SIGTERM while the error tone holds the program", {"Q"}, SIGTERM, 256 + SIGTERM},
      {"SIGINT", {}, SIGINT, 256 + SIGINT},
      {"SIGQUIT", {}, SIGQUIT, 256 + SIGQUIT},
      {"SIGHUP", {}, SIGHUP, 256 + SIGHUP},
      {"Ctrl-C", {"\x03"}, 0, 256 + SIGINT},
      {"Ctrl-\\", {"\x1c"}, 0, 256 + SIGQUIT},
      {"q as session leader", {"q"}, 0, 0, LaunchOptions::Start::kAsSessionLeader},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    LaunchOptions options = Program();
    options.start = way.start;
    PtyTerminal terminal(options);
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    ASSERT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1bOA");  // the keypad in application mode
    for (const std::string& key : way.keys) {
      if (key.empty()) {
        terminal.WaitFor([] { return false; }, 100ms);
      } else {
        terminal.Send(key);
      }
    }
    if (way.signal != 0) terminal.Signal(way.signal);
    EXPECT_EQ(terminal.WaitExit(), way.status);
    EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A")
        << "the keypad left in its application mode";
  }
}

TEST(Program, EndsWithinASecondWhenItsTerminalHangsUp) {
  // As a job it sees only the end of its input; as session leader, SIGHUP. Either way it ends by
  // SIGHUP, as a program the hang-up kills does, so that a shell's loop around it ends too.
  for (auto start : {LaunchOptions::Start::kAsJob, LaunchOptions::Start::kAsSessionLeader}) {
    LaunchOptions options = Program();
    options.start = start;
    PtyTerminal terminal(options);
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    terminal.HangUp();
    EXPECT_EQ(terminal.WaitExit(1s), 256 + SIGHUP);
  }
}

// Two games on one terminal (one of them in the background of a shell without job control): the
// second takes the first one's modes for the shell's, yet whichever ends last leaves the terminal
// in the shell's modes.
TEST(Program, TwoGamesOnOneTerminalLeaveItInTheShellsModesWhicheverEndsFirst) {
  for (bool first_ends_first : {true, false}) {
    SCOPED_TRACE(first_ends_first ? "the first ends first" : "the second ends first");
    LaunchOptions options = Program();
    options.arguments = {"-c", "\"$0\" </dev/tty & sleep 1; \"$0\"; wait", options.program};
    options.program = "/bin/sh";
    PtyTerminal terminal(options);
    std::vector<pid_t> games;
    ASSERT_TRUE(terminal.WaitFor([&] {
      games = FindProcesses("pickadoro",
                            [&](const ProcessInfo& info) { return info.group == terminal.pid(); });
      return games.size() == 2;
    })) << terminal.Dump();
    // The second has set its modes up.
    terminal.WaitFor([] { return false; }, 500ms);
    if (!first_ends_first) std::swap(games[0], games[1]);
    for (pid_t game : games) {
      kill(game, SIGTERM);
      ASSERT_TRUE(terminal.WaitFor([&] { return Ended(game); }));
    }
    ASSERT_TRUE(terminal.WaitExit().has_value());
    EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  }
}

TEST(Program, CtrlZStopsWithTheTerminalRestoredAndRepaintsWhenContinued) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(MenuShows(terminal, 2));
  terminal.Send("\x1a");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Stopped(); }));
  // Stopped, it has written all it will: one more read takes the rest of its restore.
  ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A");  // the keypad in its normal mode
  terminal.Signal(SIGCONT);
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.alternate_screen(); }));
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  EXPECT_FALSE(terminal.cursor_visible());
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1bOA");
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(Program, TakesItsModesBackWhenContinuedAfterAStopNotItsOwn) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Signal(SIGSTOP);
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Stopped(); }));
  // The shell takes the terminal back in its own (line-by-line, echoing) modes.
  terminal.SetModes(terminal.initial_modes());
  terminal.Signal(SIGCONT);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);  // line by line, it would wait for an Enter
  EXPECT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
}

TEST(Program, CentresTheScreenAndSaysWhenTheTerminalIsTooSmall) {
  LaunchOptions options = Program();
  options.rows = 30;
  options.columns = 100;
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1, 2, 10)) << terminal.Dump();
  EXPECT_EQ(terminal.Cell(1, 1).background, -1);  // around the screen: the terminal's own colours
  EXPECT_EQ(terminal.Cell(3, 11).background, kBlue);

  terminal.Resize(24, 80);
  EXPECT_TRUE(terminal.WaitFor([&] {
    return terminal.Dump().find("The terminal is too small.") != std::string::npos;
  })) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);  // dropped: nobody can see what it would do

  terminal.Resize(25, 80);
  EXPECT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(Program, ShowsAnAsciiStandInForEveryGlyphWithoutAUtf8Locale) {
  PtyTerminal unicode(Program());
  ASSERT_TRUE(MenuShows(unicode, 1)) << unicode.Dump();
  const std::vector<std::pair<std::string, std::string>> locales[] = {
      {{"TERM", "xterm-256color"}, {"LANG", "C"}},
      {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C"}},
  };
  for (const auto& environment : locales) {
    SCOPED_TRACE(environment.back().first);
    LaunchOptions options = Program();
    options.environment = environment;
    PtyTerminal ascii(options);
    ASSERT_TRUE(MenuShows(ascii, 1)) << ascii.Dump();
    // Letters stay; every frame, edge, arrow and block shows as a printable
    // character, never as a blank that would break the picture.
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        std::string glyph = unicode.Cell(row, col).text;
        std::string shown = ascii.Cell(row, col).text;
        ASSERT_EQ(shown.size(), 1u) << row << "," << col << ": " << shown;
        EXPECT_TRUE(shown[0] >= 32 && shown[0] < 127) << row << "," << col;
        if (glyph.size() == 1) {
          EXPECT_EQ(shown, glyph) << row << "," << col;
        } else {
          EXPECT_NE(shown, " ") << row << "," << col << " stands for " << glyph;
        }
      }
    }
    EXPECT_EQ(ascii.Text(9, 21, 3), "+==");
    ascii.Send("q");
    EXPECT_EQ(ascii.WaitExit(), 0);
  }
}

TEST(Program, RefusesATerminalItCannotUseWithOneLineAndStatus1) {
  const struct {
    std::vector<std::pair<std::string, std::string>> environment;
    const char* message;
  } cases[] = {
      {{{"LANG", "C.UTF-8"}}, "pickadoro: TERM is not set"},
      {{{"TERM", "dumb"}}, "pickadoro: the terminal type \"dumb\""},
      {{{"TERM", "no-such-terminal"}}, "pickadoro: unknown terminal type \"no-such-terminal\""},
  };
  for (const auto& c : cases) {
    LaunchOptions options = Program();
    options.environment = c.environment;
    PtyTerminal terminal(options);
    EXPECT_EQ(terminal.WaitExit(), 1);
    EXPECT_EQ(terminal.Row(1).find(c.message), 0u) << terminal.Dump();
    EXPECT_EQ(terminal.Row(2), std::string(80, ' '));
  }
}

}  // namespace
}  // namespace pickadoro::e2e
