// Hostile surroundings of the program's output, through the real program: a terminal that stops
// taking output, giant and unknown sizes, meta mode, signals ignored by the parent, terminal
// descriptions and stacks it cannot use. Each case ends within a bounded wait, with its exit
// status, and the terminal is looked at afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"
#include "support/temp_folder.h"
#include "terminal/curses_session.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::TempFolder;

// Modes, screen, cursor and keypad as the shell had them.
void ExpectTerminalGivenBack(PtyTerminal& terminal) {
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A") << "the keypad left in its application mode";
}

// The program's CPU time over half a second of waiting: a program that spins takes all of it.
std::chrono::milliseconds CpuWhileWaiting(const PtyTerminal& terminal) {
  const auto before = terminal.CpuTime();
  std::this_thread::sleep_for(500ms);
  return terminal.CpuTime() - before;
}

// The program started through a shell line ("$0" is the program), as a user's shell would.
LaunchOptions ThroughShell(const std::string& line) {
  LaunchOptions options = Program();
  options.arguments = {"-c", line, options.program};
  options.program = "/bin/sh";
  return options;
}

// Compiles a terminal description into the folder, as a user's ~/.terminfo holds one.
void CompileDescription(const TempFolder& folder, const std::string& source) {
  folder.Write("entry.src", source);
  const std::string command = "tic -x -o '" + (folder.path() / "terminfo").string() + "' '" +
                              (folder.path() / "entry.src").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << "tic failed for " << source;
}

enum class Stall {
  kUnread,     // the terminal stops reading: its queue fills and stays full
  kSuspended,  // output suspended from outside, tcflow(TCOOFF): no byte gets through
  kStopKey,    // Ctrl-S typed while flow control is on (so Scroll Lock stops the console)
};

struct StalledCase {
  std::string name;
  Stall stall;
  bool nonblocking;  // the parent left the terminal's open file O_NONBLOCK
  std::function<void(PtyTerminal&)> leave;
  int status;
};

void PrintTo(const StalledCase& c, std::ostream* out) { *out << c.name; }

void Quit(PtyTerminal& terminal) { terminal.Send("q"); }
void ChooseExit(PtyTerminal& terminal) {
  for (int i = 0; i < 3; ++i) terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_ENTER);
}
std::function<void(PtyTerminal&)> BySignal(int signal) {
  return [signal](PtyTerminal& terminal) { terminal.Signal(signal); };
}

std::vector<StalledCase> StalledCases() {
  return {
      {"QuitWhileUnread", Stall::kUnread, false, Quit, 0},
      {"QuitWhileUnreadNonBlocking", Stall::kUnread, true, Quit, 0},
      {"SigtermWhileUnread", Stall::kUnread, false, BySignal(SIGTERM), 256 + SIGTERM},
      {"SigtermWhileUnreadNonBlocking", Stall::kUnread, true, BySignal(SIGTERM), 256 + SIGTERM},
      // The restore a signal handler writes, as for a crash.
      {"Sigusr1WhileUnreadNonBlocking", Stall::kUnread, true, BySignal(SIGUSR1), 256 + SIGUSR1},
      {"QuitWhileSuspended", Stall::kSuspended, false, Quit, 0},
      {"ExitEntryWhileSuspended", Stall::kSuspended, false, ChooseExit, 0},
      {"Sigusr1WhileSuspended", Stall::kSuspended, false, BySignal(SIGUSR1), 256 + SIGUSR1},
      {"QuitWhileStoppedByCtrlS", Stall::kStopKey, false, Quit, 0},
      {"SigtermWhileStoppedByCtrlS", Stall::kStopKey, true, BySignal(SIGTERM), 256 + SIGTERM},
      {"SigintWhileSuspended", Stall::kSuspended, false, BySignal(SIGINT), 256 + SIGINT},
      {"SighupWhileSuspendedNonBlocking", Stall::kSuspended, true, BySignal(SIGHUP), 256 + SIGHUP},
      {"SigquitWhileSuspended", Stall::kSuspended, false, BySignal(SIGQUIT), 256 + SIGQUIT},
  };
}

class StalledOutputTest : public ::testing::TestWithParam<StalledCase> {};

TEST_P(StalledOutputTest, EveryWayOutEndsTheProgramWithoutSpinningMeanwhile) {
  const StalledCase& c = GetParam();
  LaunchOptions options = Program();
  options.nonblocking = c.nonblocking;
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();

  terminal.StopReading();
  if (c.stall == Stall::kSuspended) terminal.StopOutput();
  if (c.stall == Stall::kStopKey) {
    termios modes = terminal.Modes();
    modes.c_iflag |= IXON;
    terminal.SetModes(modes);
    terminal.Send("\x13");
  }
  // Whole repaints, a terminal's queue full many times over.
  for (int i = 0; i < 64; ++i) {
    terminal.Resize(25, 80 + i % 2);
    std::this_thread::sleep_for(5ms);
  }
  terminal.Resize(25, 80);
  EXPECT_LE(CpuWhileWaiting(terminal), 50ms) << "CPU while the terminal takes no output";

  c.leave(terminal);
  EXPECT_EQ(terminal.WaitExit(), c.status) << "still running while its output is stalled";
  // The program resumed a stopped output itself; the restore waited in the terminal's queue.
  terminal.ResumeReading();
  terminal.WaitFor([] { return false; }, 300ms);
  ExpectTerminalGivenBack(terminal);
}

INSTANTIATE_TEST_SUITE_P(Stalls, StalledOutputTest, ::testing::ValuesIn(StalledCases()),
                         [](const ::testing::TestParamInfo<StalledCase>& param) {
                           return param.param.name;
                         });

// Screens drawn while the terminal takes nothing wait in the program, the latest replacing the
// one before: once the terminal takes output again, it gets the piece of an update it was in the
// middle of and the latest screen (a key moved the highlight meanwhile), not every screen drawn
// meanwhile, and without a key to ask.
TEST(HostileOutput, AfterAStallOnlyTheLatestScreenGoesOutAndAtOnce) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  // A whole screen's bytes: one repaint.
  std::size_t before = terminal.bytes_received();
  terminal.Resize(25, 81);
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.bytes_received() > before; }));
  terminal.WaitFor([] { return false; }, 200ms);
  const std::size_t screen = terminal.bytes_received() - before;

  terminal.StopOutput();
  for (int i = 0; i < 40; ++i) {
    terminal.Resize(25, 80 + i % 2);
    std::this_thread::sleep_for(5ms);
  }
  terminal.Resize(25, 80);
  // The screen changes meanwhile: the one held is not the one the terminal showed.
  terminal.SendKey(VTERM_KEY_DOWN);
  std::this_thread::sleep_for(100ms);
  before = terminal.bytes_received();
  terminal.StartOutput();
  EXPECT_TRUE(MenuShows(terminal, 2, 0, 0, 1s)) << terminal.Dump();
  terminal.WaitFor([] { return false; }, 300ms);
  EXPECT_LE(terminal.bytes_received() - before, 2 * screen + 512)
      << "a screen is " << screen << " bytes";
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

// Another writer of the terminal holds it for a moment (the shell that printed a stopped job's
// line as the job gave the terminal back): a write finds no way in though the terminal has room,
// and the restore waits for it within its bound instead of taking the terminal for stalled.
TEST(HostileOutput, AnotherWriterForAMomentDoesNotCostTheRestore) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PtyTerminal terminal(Program());
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
    const int side = terminal.OpenProgramSide();
    ASSERT_GE(side, 0);
    std::atomic<bool> writing{false};
    std::thread writer([&] {
      // Bytes the terminal shows as nothing, for a moment well within the restore's bound.
      const std::string nothing(512, '\0');
      const auto end = std::chrono::steady_clock::now() + 50ms;
      writing = true;
      while (std::chrono::steady_clock::now() < end) {
        [[maybe_unused]] ssize_t n = write(side, nothing.data(), nothing.size());
      }
    });
    while (!writing) std::this_thread::yield();
    terminal.Signal(SIGTERM);
    const std::optional<int> status = terminal.WaitExit();
    writer.join();
    close(side);
    EXPECT_EQ(status, 256 + SIGTERM);
    ExpectTerminalGivenBack(terminal);
  }
}

TEST(HostileOutput, AGiantTerminalShowsTheScreenInTheMiddleOfThePartCursesTakes) {
  LaunchOptions options = Program();
  options.reported_rows = 10000;
  options.reported_columns = 10000;
  // The emulator holds only what the program can address.
  options.rows = kMaxCursesLines;
  options.columns = kMaxCursesColumns;
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1, (kMaxCursesLines - 25) / 2, (kMaxCursesColumns - 80) / 2))
      << "no menu in the middle of " << kMaxCursesLines << "x" << kMaxCursesColumns;
  EXPECT_LE(CpuWhileWaiting(terminal), 50ms);
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitExit(), 256 + SIGTERM);
  ExpectTerminalGivenBack(terminal);
}

TEST(HostileOutput, AnUnknownSizeIs80x25WhateverTheDescriptionSays) {
  TempFolder folder;
  CompileDescription(folder,
                     "huge|xterm claiming a huge screen,\n"
                     "\tlines#32767, cols#32767, use=xterm-256color,\n");
  LaunchOptions options = Program();
  options.reported_rows = 0;
  options.reported_columns = 0;
  options.environment = {
      {"TERM", "huge"}, {"TERMINFO", (folder.path() / "terminfo").string()}, {"LANG", "C.UTF-8"}};
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);  // keys count: the screen is seen
  ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
  ExpectTerminalGivenBack(terminal);
}

TEST(HostileOutput, TheTerminalsMetaModeIsLeftAsItWas) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
  // xterm's meta mode (smm) changes what Alt sends for every program after this one.
  EXPECT_EQ(terminal.output().find("\x1b[?1034h"), std::string::npos);
}

TEST(HostileOutput, SignalsIgnoredByTheParentStayIgnored) {
  PtyTerminal terminal(ThroughShell("trap '' INT QUIT TERM HUP; exec \"$0\""));
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) terminal.Signal(signal);
  terminal.Send("\x03");  // Ctrl-C
  terminal.SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
  ExpectTerminalGivenBack(terminal);
}

struct Refusal {
  std::string name;
  // Prepares the folder and says how the program starts.
  std::function<LaunchOptions(const TempFolder&)> launch;
  // How the one line on the shell's screen begins.
  std::function<std::string(const TempFolder&)> message;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

std::function<std::string(const TempFolder&)> Says(const std::string& message) {
  return [message](const TempFolder& /*folder*/) { return message; };
}

LaunchOptions WithDescriptions(const TempFolder& folder, const std::string& term) {
  LaunchOptions options = Program();
  options.environment = {
      {"TERM", term}, {"TERMINFO", (folder.path() / "terminfo").string()}, {"LANG", "C.UTF-8"}};
  return options;
}

std::vector<Refusal> Refusals() {
  return {
      {"HardcopyTerminal",
       [](const TempFolder& folder) {
         CompileDescription(folder,
                            "tty33|a printing terminal,\n"
                            "\tcols#72, hc, os, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n");
         LaunchOptions options = WithDescriptions(folder, "tty33");
         // Curses keeps what it read of a description it refuses, for good.
         options.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
         return options;
       },
       Says("pickadoro: the terminal type \"tty33\" is a hardcopy terminal")},
      // Curses would wait for the pipe's writer for ever.
      {"DescriptionIsAPipe",
       [](const TempFolder& folder) {
         fs::create_directories(folder.path() / "terminfo" / "x");
         mkfifo((folder.path() / "terminfo" / "x" / "xterm-256color").c_str(), 0600);
         return WithDescriptions(folder, "xterm-256color");
       },
       [](const TempFolder& folder) {
         return "pickadoro: the description of the terminal type \"xterm-256color\", " +
                (folder.path() / "terminfo" / "x" / "xterm-256color").string();
       }},
      {"StackTooSmall",
       [](const TempFolder& /*folder*/) { return ThroughShell("ulimit -s 128; exec \"$0\""); },
       Says("pickadoro: the stack size limit of 128 KiB (ulimit -s) is too small")},
      // In a session of its own, the game would get none of the terminal's Ctrl-C and Ctrl-Z.
      {"NotTheControllingTerminal",
       [](const TempFolder& /*folder*/) { return ThroughShell("exec setsid -w \"$0\""); },
       Says("pickadoro: standard input is not the game's controlling terminal")},
  };
}

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, SaysWhyInOneLineAndEndsWithStatus1) {
  const Refusal& r = GetParam();
  TempFolder folder;
  LaunchOptions options = r.launch(folder);
  options.directory = folder.folder();
  PtyTerminal terminal(options);
  EXPECT_EQ(terminal.WaitExit(), 1);
  // A long line runs on into the next row.
  const std::string shown = terminal.Row(1) + terminal.Row(2) + terminal.Row(3);
  EXPECT_EQ(shown.find(r.message(folder)), 0u) << terminal.Dump();
  ExpectTerminalGivenBack(terminal);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace pickadoro::e2e
