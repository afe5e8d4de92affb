// Job control as a player meets it: the game started from an interactive shell through a parent
// that does not exec it, stopped with Ctrl-Z and brought back with fg, over and over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "program_screens.h"

namespace pickadoro::e2e {
namespace {

// The game's process in the shell's session, or -1; the last started where there are several.
pid_t FindGame(pid_t shell) {
  const std::vector<pid_t> games = FindProcesses(
      "pickadoro", [shell](const ProcessInfo& info) { return info.session == shell; });
  return games.empty() ? -1 : games.back();
}

// An interactive bash with job control, leading the terminal's session.
LaunchOptions InteractiveShell() {
  LaunchOptions options;
  options.program = "/bin/bash";
  options.arguments = {"--norc", "--noprofile", "-i"};
  options.start = LaunchOptions::Start::kAsSessionLeader;
  options.environment = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}, {"PS1", "$ "}};
  return options;
}

bool ShowsLine(PtyTerminal& terminal, std::string_view text) {
  return terminal.WaitFor([&] {
    for (int row = 1; row <= 25; ++row) {
      if (terminal.Row(row).rfind(text, 0) == 0) return true;
    }
    return false;
  });
}

// How the game is started from the shell (%s stands for it), and what is typed once it has
// ended so that the shell says "done": after a stop, the shell forgets what its own command line
// had after the job.
struct Launcher {
  const char* name;
  const char* command;
  const char* after;
};

void PrintTo(const Launcher& launcher, std::ostream* out) { *out << launcher.name; }

// The game ends at "q", and the shell says "done" after it.
void QuitAndExpectDone(PtyTerminal& terminal, pid_t game, const Launcher& launcher) {
  terminal.Send("q");
  EXPECT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }));
  terminal.Send(launcher.after);
  EXPECT_TRUE(ShowsLine(terminal, "done")) << terminal.Dump();
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
}

// Types the launcher's command for the game at the shell's prompt and waits for the menu: the
// game's process, or -1.
pid_t StartGame(PtyTerminal& terminal, const Launcher& launcher) {
  char command[512];
  std::snprintf(command, sizeof command, launcher.command, PICKADORO_BINARY);
  terminal.Send(std::string(command) + "\r");
  if (!MenuShows(terminal, 1)) {
    ADD_FAILURE() << "no menu\n" << terminal.Dump();
    return -1;
  }
  return FindGame(terminal.pid());
}

bool StopWithCtrlZ(PtyTerminal& terminal, pid_t game) {
  terminal.Send("\x1a");
  return terminal.WaitFor([&] { return ReadProcess(game).state == 'T'; });
}

class JobControlTest : public ::testing::TestWithParam<Launcher> {};

// The parent stops at once on Ctrl-Z, so the shell may take the terminal back before the game
// has given it back; fg may come while it still does.
TEST_P(JobControlTest, CtrlZAndFgBringTheGameBackEveryTimeAndCtrlZNeverFreezesIt) {
  PtyTerminal terminal(InteractiveShell());
  const pid_t game = StartGame(terminal, GetParam());
  ASSERT_GT(game, 0);

  int highlighted = 1;
  for (int pause_ms : {50, 500, 120, 300, 80, 200, 400, 60}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    terminal.Send("\x1a");
    ASSERT_TRUE(terminal.WaitFor([&] {
      return ReadProcess(game).state == 'T' && !terminal.alternate_screen();
    })) << "not stopped, in state "
        << ReadProcess(game).state << "\n"
        << terminal.Dump();
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    terminal.Send("fg\r");
    ASSERT_TRUE(MenuShows(terminal, highlighted))
        << "after fg, in state " << ReadProcess(game).state << "\n"
        << terminal.Dump();
    terminal.SendKey(VTERM_KEY_DOWN);
    highlighted = highlighted % 4 + 1;
    ASSERT_TRUE(MenuShows(terminal, highlighted)) << terminal.Dump();
  }
  QuitAndExpectDone(terminal, game, GetParam());
}

// Ctrl-C after fg ends the game as always: the interrupt is not left waiting in a stopped game.
TEST_P(JobControlTest, CtrlCAfterFgEndsTheGame) {
  PtyTerminal terminal(InteractiveShell());
  const pid_t game = StartGame(terminal, GetParam());
  ASSERT_GT(game, 0);
  ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
  terminal.Send("fg\r");
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("\x03");
  EXPECT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }))
      << "in state " << ReadProcess(game).state;
  EXPECT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
}

// Continued in the background (bg), the game leaves the terminal to the shell, and takes it back
// at fg, which sends a running job no continue.
TEST_P(JobControlTest, BgLeavesTheTerminalToTheShellUntilFg) {
  PtyTerminal terminal(InteractiveShell());
  const pid_t game = StartGame(terminal, GetParam());
  ASSERT_GT(game, 0);
  ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
  terminal.Send("bg\r");
  ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 'S'; }));
  // The shell still reads its commands, and the game does not draw over them.
  terminal.Send("echo still here\r");
  ASSERT_TRUE(ShowsLine(terminal, "still here")) << terminal.Dump();
  EXPECT_FALSE(terminal.alternate_screen());
  terminal.Send("fg\r");
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  QuitAndExpectDone(terminal, game, GetParam());
}

// Ended while stopped or continued in the background, the game has already given the terminal
// back: the shell has it, and the game writes no restore over the shell's screen and sets no
// modes under its line editor.
TEST_P(JobControlTest, EndedWhileTheShellHasTheTerminalLeavesItToTheShell) {
  for (const char* before_kill : {"", "bg\r"}) {
    SCOPED_TRACE(*before_kill == '\0' ? "stopped" : "in the background");
    PtyTerminal terminal(InteractiveShell());
    const pid_t game = StartGame(terminal, GetParam());
    ASSERT_GT(game, 0);
    ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
    terminal.Send(before_kill);
    if (*before_kill != '\0') {
      ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 'S'; }));
    }
    const std::size_t given_back = terminal.output().size();
    terminal.Send("kill %1\r");
    ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }));
    // The shell's next line, typed once the shell is reading again, shows once as typed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    terminal.Send("echo marker-$((6*7))\r");
    ASSERT_TRUE(ShowsLine(terminal, "marker-42")) << terminal.Dump();
    EXPECT_EQ(terminal.output().find("\x1b[?1049l", given_back), std::string::npos)
        << "a restore written after the terminal was given back";
    EXPECT_TRUE(terminal.WaitFor([&] {
      for (int row = 1; row <= 25; ++row) {
        std::string line = terminal.Row(row);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == "$ echo marker-$((6*7))") return true;
      }
      return false;
    })) << "the line not shown once as typed\n"
        << terminal.Dump();
  }
}

// The terminal taken from the game while it runs (its launcher makes another process group the
// foreground one, with no stop and no continue): the game still owns the restore, and an ending
// signal or a deadly one gives the terminal back from the background and ends the game at once,
// which is never stopped for it.
TEST(TakenTerminal, AnEndingOrDeadlySignalGivesItBackWithoutStopping) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGTERM, 256 + SIGTERM}, {SIGABRT, 256 + SIGABRT}, {SIGSEGV, 256 + SIGSEGV}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    LaunchOptions options = Program();
    // The crash signals reach the program's own handler, not the sanitizers'.
    options.environment.emplace_back("ASAN_OPTIONS", "handle_segv=0:handle_abort=0");
    PtyTerminal terminal(options);
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    ASSERT_TRUE(terminal.TakeTerminalFromTheProgram());
    terminal.Signal(c.signal);
    const std::optional<int> status = terminal.WaitExit();
    EXPECT_FALSE(terminal.Stopped()) << "stopped, in the background";
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A")
        << "the keypad left in its application mode";
  }
}

INSTANTIATE_TEST_SUITE_P(Launchers, JobControlTest,
                         ::testing::Values(Launcher{"ShC", "sh -c '%s; echo done'", ""},
                                           Launcher{"Timeout", "timeout 60 %s", "echo done\r"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

const Launcher kDirect{"Direct", "%s", ""};

// The line the shell shows once as typed: no second echo from modes set under its line editor.
bool ShowsExactLine(PtyTerminal& terminal, std::string_view text) {
  return terminal.WaitFor([&] {
    for (int row = 1; row <= 25; ++row) {
      std::string line = terminal.Row(row);
      line.erase(line.find_last_not_of(' ') + 1);
      if (line == text) return true;
    }
    return false;
  });
}

// Stopped from outside (kill -STOP, which gives the game no moment to give the terminal back) and
// continued while the shell or another of its jobs has the terminal, the game writes nothing and
// sets no mode; fg gives it the terminal, and it takes it then.
TEST(JobControl, ContinuedWhileAnotherHasTheTerminalItWritesNothingUntilFg) {
  for (bool at_the_prompt : {false, true}) {
    SCOPED_TRACE(at_the_prompt ? "bg at the prompt" : "kill -CONT under another program");
    PtyTerminal terminal(InteractiveShell());
    const pid_t game = StartGame(terminal, kDirect);
    ASSERT_GT(game, 0);
    kill(game, SIGSTOP);
    ASSERT_TRUE(ShowsLine(terminal, "[1]+  Stopped")) << terminal.Dump();
    if (at_the_prompt) {
      const std::size_t before = terminal.output().size();
      terminal.Send("bg\r");
      ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 'S'; }));
      std::this_thread::sleep_for(200ms);
      terminal.Send("echo marker-$((6*7))\r");
      ASSERT_TRUE(ShowsLine(terminal, "marker-42")) << terminal.Dump();
      EXPECT_TRUE(ShowsExactLine(terminal, "$ echo marker-$((6*7))"))
          << "the line not shown once as typed\n"
          << terminal.Dump();
      for (const char* ours : {"\x1b[?1049", "\x1b[?25", "\x1b[?1l"}) {
        EXPECT_EQ(terminal.output().find(ours, before), std::string::npos)
            << "the game wrote to the shell's terminal";
      }
    } else {
      // A program of the shell's in the foreground, in modes of its own.
      terminal.Send("sh -c 'stty -echo -icanon; echo other-ready; exec sleep 60'\r");
      ASSERT_TRUE(ShowsLine(terminal, "other-ready")) << terminal.Dump();
      const termios others = terminal.Modes();
      const std::size_t before = terminal.output().size();
      kill(game, SIGCONT);
      ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 'S'; }));
      const auto cpu = ProcessCpuTime(game);
      terminal.WaitFor([] { return false; }, 500ms);
      EXPECT_LE(ProcessCpuTime(game) - cpu, 50ms) << "CPU while waiting for the terminal";
      EXPECT_EQ(terminal.output().substr(before), "") << "the game wrote over the other program";
      EXPECT_EQ(DifferentModes(others, terminal.Modes()), "") << "the game set modes under it";
      terminal.Send("\x03");  // the other program ends
      ASSERT_TRUE(terminal.WaitFor([&] {
        return FindProcesses(
                   "sleep", [&](const ProcessInfo& info) { return info.session == terminal.pid(); })
            .empty();
      }));
      std::this_thread::sleep_for(200ms);
    }
    terminal.Send("fg\r");
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    terminal.SendKey(VTERM_KEY_DOWN);
    ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
    terminal.Send("q");
    EXPECT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }));
    EXPECT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
    EXPECT_TRUE(terminal.cursor_visible());
  }
}

// Running in the background when its shell ends, the game is in no shell's jobs and nobody could
// bring it back: it ends, as a stopped one does by the hang-up the system sends it, and writes
// nothing meanwhile.
TEST(JobControl, RunningInTheBackgroundItEndsWithItsShell) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "a shell inside the session's shell" : "the session's shell");
    PtyTerminal terminal(InteractiveShell());
    if (nested) {
      terminal.Send("exec 2>&1; bash --norc --noprofile -i\r");
      std::this_thread::sleep_for(300ms);
    }
    const pid_t game = StartGame(terminal, kDirect);
    ASSERT_GT(game, 0);
    ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
    terminal.Send("bg\r");
    ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 'S'; }));
    const std::size_t before = terminal.output().size();
    terminal.Send("exit\r");
    // The terminal's output ends with the game: looked at on its own.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!Ended(game) && std::chrono::steady_clock::now() < deadline) {
      terminal.WaitFor([] { return false; }, 10ms);
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(Ended(game)) << "still running, in state " << ReadProcess(game).state;
    EXPECT_EQ(terminal.output().find("\x1b[?1049h", before), std::string::npos)
        << "the game took the terminal after its shell ended";
    if (!Ended(game)) kill(game, SIGKILL);
  }
}

// The modes the shell has when it takes the game back are the ones the game gives back, however
// they changed while it was stopped.
TEST(JobControl, TheShellsModesAreReadAgainAtEveryTakeBack) {
  LaunchOptions options = InteractiveShell();
  options.program = "/bin/dash";
  options.arguments = {"-i"};
  PtyTerminal terminal(options);
  const pid_t game = StartGame(terminal, kDirect);
  ASSERT_GT(game, 0);
  ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
  terminal.Send("stty intr ^X\r");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Modes().c_cc[VINTR] == 0x18; }));
  terminal.Send("fg\r");
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  ASSERT_TRUE(StopWithCtrlZ(terminal, game)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.alternate_screen(); }));
  EXPECT_EQ(terminal.Modes().c_cc[VINTR], 0x18) << "given back with the modes of the first stop";
  terminal.Send("fg\r");
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }));
  EXPECT_EQ(terminal.Modes().c_cc[VINTR], 0x18) << "given back with the modes of its start";
}

// A signal that ends the game ends it by that signal, so that the shell running it stops too, as
// it does for any program that Ctrl-C ends; the shell still sees 128 + the signal's number.
TEST(JobControl, AScriptStopsAtTheCtrlCThatEndsTheGame) {
  LaunchOptions options = InteractiveShell();
  options.program = "/bin/bash";
  options.arguments = {"-c",
                       "for i in 1 2 3; do \"$0\"; echo \"ended: $?\"; done; echo \"script: $?\"",
                       PICKADORO_BINARY};
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  const pid_t game = FindGame(terminal.pid());
  ASSERT_GT(game, 0);
  kill(game, SIGTERM);
  // On the shell's screen, which the next game may cover at once.
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.output().find("ended: 143") != std::string::npos;
  })) << terminal.Dump();
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("\x03");
  EXPECT_EQ(terminal.WaitExit(), 256 + SIGINT) << terminal.Dump();
  const std::string& output = terminal.output();
  EXPECT_EQ(output.find("ended: 130"), std::string::npos) << terminal.Dump();
  EXPECT_EQ(output.find("script:"), std::string::npos) << terminal.Dump();
}

// The same at an interactive shell's prompt: a loop that starts the game again and again ends at
// the Ctrl-C that ends the game.
TEST(JobControl, AnEndlessLoopAtThePromptStopsAtTheCtrlCThatEndsTheGame) {
  PtyTerminal terminal(InteractiveShell());
  char command[512];
  std::snprintf(command, sizeof command, "while true; do %s; done\r", PICKADORO_BINARY);
  terminal.Send(command);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  const pid_t game = FindGame(terminal.pid());
  ASSERT_GT(game, 0);
  terminal.Send("\x03");
  ASSERT_TRUE(terminal.WaitFor([&] { return ReadProcess(game).state == 0; }));
  terminal.Send("echo marker-$((6*7))\r");
  EXPECT_TRUE(ShowsLine(terminal, "marker-42")) << "the loop went on\n" << terminal.Dump();
  EXPECT_EQ(FindGame(terminal.pid()), -1) << "a game started again";
}

}  // namespace
}  // namespace pickadoro::e2e
