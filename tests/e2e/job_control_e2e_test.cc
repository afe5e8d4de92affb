// Job control as a player meets it: the game started from an interactive shell through a parent
// that does not exec it, stopped with Ctrl-Z and brought back with fg, over and over.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "program_screens.h"

namespace pickadoro::e2e {
namespace {

// A process's state letter and session from /proc/PID/stat (the fields after the parenthesised
// command name); state 0 when it is gone.
struct ProcessInfo {
  char state = 0;
  long session = 0;
  std::string name;
};

ProcessInfo ReadProcess(pid_t pid) {
  ProcessInfo info;
  const std::string stat = ReadProcessStat(pid);
  std::size_t open_paren = stat.find('(');
  std::size_t close_paren = stat.rfind(')');
  if (open_paren == std::string::npos || close_paren == std::string::npos) return info;
  info.name = stat.substr(open_paren + 1, close_paren - open_paren - 1);
  long ppid = 0;
  long group = 0;
  if (std::sscanf(stat.c_str() + close_paren + 2, "%c %ld %ld %ld", &info.state, &ppid, &group,
                  &info.session) != 4) {
    info.state = 0;
  }
  return info;
}

// The game's process in the shell's session, or -1.
pid_t FindGame(pid_t shell) {
  pid_t found = -1;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    ProcessInfo info = ReadProcess(static_cast<pid_t>(pid));
    if (info.session == shell && info.name == "pickadoro") found = static_cast<pid_t>(pid);
  }
  closedir(proc);
  return found;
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
  } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGABRT, 256 + SIGABRT}, {SIGSEGV, 256 + SIGSEGV}};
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

}  // namespace
}  // namespace pickadoro::e2e
