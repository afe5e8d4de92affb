// Hostile surroundings through the real program: charts that never end or block, closed
// descriptors, stray signals, a lying environment, scarce descriptors. Each ends as it should,
// within a bounded wait, and the terminal is given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::ReadAll;
using pickadoro::testing::TempFolder;

constexpr int kPageColumn = 15;
constexpr int kLineLength = 53;
const std::string kHint = "Press Esc or Q to exit.";
const std::string kHitAnyKey = "Hit any key to return to system";

// Where a case's program runs, and how it is started.
struct Scene {
  TempFolder folder;
  fs::path home;  // the folder as the program sees it (links resolved)
  LaunchOptions options = Program();
  std::string program = PICKADORO_BINARY;
  std::string shell;  // a shell line that starts the program as "$0"; empty to start it directly

  Scene() {
    home = fs::canonical(folder.path());
    options.directory = home.string();
    // The crash signals reach the program's own handler, not the sanitizers'.
    options.environment.emplace_back(
        "ASAN_OPTIONS",
        "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0");
  }

  // A copy of the program in a folder with no chart beside it, so only the
  // current folder can hold one.
  void LoneProgram() {
    fs::create_directory(home / "bin");
    program = (home / "bin" / "pickadoro").string();
    fs::copy_file(PICKADORO_BINARY, program);
  }

  LaunchOptions Launch() const {
    LaunchOptions launch = options;
    launch.program = program;
    if (!shell.empty()) {
      launch.program = "/bin/sh";
      launch.arguments = {"-c", shell, program};
    }
    return launch;
  }
};

// Rules page, then the chart (or what its loading ends in).
void OpenChart(PtyTerminal& terminal) {
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
      << terminal.Dump();
  terminal.Send(" ");
}

// Waits for the failure screen and checks its message above the one key's line.
void ExpectFailureScreen(PtyTerminal& terminal, const std::string& message) {
  int row = 0;
  ASSERT_TRUE(terminal.WaitFor([&] {
    for (row = 2; row <= 25; ++row) {
      if (terminal.Text(row, 1, static_cast<int>(kHitAnyKey.size())) == kHitAnyKey) return true;
    }
    return false;
  })) << terminal.Dump();
  EXPECT_EQ(terminal.Text(row - 1, 1, static_cast<int>(message.size())), message)
      << terminal.Dump();
}

void ExpectChartShows(PtyTerminal& terminal, int row, const std::string& text) {
  ASSERT_TRUE(terminal.WaitForText(24, 28, kHint)) << terminal.Dump();
  EXPECT_EQ(terminal.Text(row, kPageColumn, kLineLength), text) << terminal.Dump();
}

// Line k of the real chart (its items are quoted, one per line).
std::string RealChartLine(int k) {
  std::istringstream lines(ReadAll(fs::path(PICKADORO_BINARY).parent_path() / "wc.dat"));
  std::string line;
  for (int i = 0; i <= k; ++i) std::getline(lines, line);
  return line.substr(1, kLineLength);
}

// User and system CPU time of the process, in clock ticks.
long CpuTicks(pid_t pid) {
  std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stol(field);
  }
  return ticks;
}

// The program at the menu uses (next to) no CPU over a second.
void ExpectIdle(PtyTerminal& terminal) {
  const long before = CpuTicks(terminal.pid());
  std::this_thread::sleep_for(1s);
  const long used = CpuTicks(terminal.pid()) - before;
  // Ticks are hundredths of a second: a tenth of a core at most, a busy loop takes all.
  EXPECT_LE(used * 100 / sysconf(_SC_CLK_TCK), 10) << "CPU hundredths in one second";
}

// Whether the text from column 1 of some row on matches the pattern, in which "..."
// stands for any text. A long line runs on into the next rows.
bool ShowsLine(const PtyTerminal& terminal, const std::string& pattern) {
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    std::size_t dots = pattern.find("...", from);
    pieces.push_back(pattern.substr(from, dots - from));
    if (dots == std::string::npos) break;
    from = dots + 3;
  }
  std::string rows;
  for (int row = 1; row <= 25; ++row) rows += terminal.Row(row);
  for (std::size_t start = 0; start < rows.size(); start += 80) {
    if (rows.compare(start, pieces[0].size(), pieces[0]) != 0) continue;
    std::size_t at = start + pieces[0].size();
    bool all = true;
    for (std::size_t i = 1; i < pieces.size() && all; ++i) {
      at = rows.find(pieces[i], at);
      all = at != std::string::npos;
      if (all) at += pieces[i].size();
    }
    if (all) return true;
  }
  return false;
}

struct Surrounding {
  std::string name;
  std::function<void(Scene&)> prepare;
  std::function<void(Scene&, PtyTerminal&)> play;
  int status;  // 256 + signal for a death by signal
  // A line the shell's screen shows after the end, from column 1 of some row; "..."
  // stands for any text.
  std::function<std::string(const Scene&)> report = nullptr;
  // The sanitizers' runtime needs descriptors of its own to report anything.
  bool plain_build_only = false;
};

void PrintTo(const Surrounding& surrounding, std::ostream* out) { *out << surrounding.name; }

void Nothing(Scene& /*scene*/) {}

// At the menu: a signal, then (if it does not end the program) q.
Surrounding SignalAtTheMenu(const std::string& name, int signal, int status) {
  return {name, [](Scene& scene) { scene.shell = "ulimit -c 0; exec \"$0\""; },
          [signal, status](Scene& /*scene*/, PtyTerminal& terminal) {
            ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
            terminal.Signal(signal);
            if (status == 0) {
              terminal.SendKey(VTERM_KEY_DOWN);  // still alive and at work
              ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
              terminal.Send("q");
            }
          },
          status};
}

std::vector<Surrounding> Surroundings() {
  std::vector<Surrounding> cases = {
      {"ChartLinkedToDevZeroIsPassedOver",
       [](Scene& scene) { fs::create_symlink("/dev/zero", scene.home / "wc.dat"); },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         // The chart beside the program is found instead.
         ExpectChartShows(terminal, 6, RealChartLine(0));
         terminal.Send("qq");
       },
       0},
      {"FifoNamedLikeTheChartIsPassedOverAndTheMissingChartNamesItself",
       [](Scene& scene) {
         scene.LoneProgram();
         ASSERT_EQ(mkfifo((scene.home / "wc.dat").c_str(), 0600), 0);
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         ExpectFailureScreen(terminal, "File not found");
         terminal.Send("x");
       },
       1,
       [](const Scene& scene) {
         return "pickadoro: wc.dat: File not found (looked in " + scene.home.string() + ", " +
                (scene.home / "bin").string() + " and " +
                (scene.home / "share" / "pickadoro").string() + ")";
       }},
      // The report goes out the way the restore does, right after it: never on the game's
      // screen, and never waiting for a terminal that takes no output.
      {"MissingChartOnATerminalWithItsOutputStoppedReportsAfterTheRestore",
       [](Scene& scene) { scene.LoneProgram(); },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         ExpectFailureScreen(terminal, "File not found");
         terminal.StopOutput();
         terminal.Send("x");
         ASSERT_TRUE(terminal.WaitExit().has_value()) << "still running on a stopped terminal";
         terminal.WaitFor([] { return false; }, 300ms);
         const std::string& output = terminal.output();
         const std::size_t report = output.find("pickadoro: wc.dat");
         ASSERT_NE(report, std::string::npos) << terminal.Dump();
         EXPECT_LT(output.rfind("\x1b[?1049l", report), report) << "no restore before the report";
         EXPECT_EQ(output.find("\x1b[?1049h", report), std::string::npos);
       },
       1,
       [](const Scene& scene) {
         return "pickadoro: wc.dat: File not found (looked in " + scene.home.string() + ", " +
                (scene.home / "bin").string() + " and " +
                (scene.home / "share" / "pickadoro").string() + ")";
       }},
      {"ChartLinkLoopSaysTooManyLinks",
       [](Scene& scene) {
         scene.LoneProgram();
         fs::create_symlink("wc.dat", scene.home / "wc.dat");
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         ExpectFailureScreen(terminal, "Too many links");
         terminal.Send("x");
       },
       1,
       [](const Scene& scene) {
         return "pickadoro: " + (scene.home / "wc.dat").string() + ": Too many links";
       }},
      {"MissingChartNamesTheCurrentFolderOnceWhenItIsTheProgramsFolder",
       [](Scene& scene) {
         scene.program = (scene.home / "pickadoro").string();
         fs::copy_file(PICKADORO_BINARY, scene.program);
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         ExpectFailureScreen(terminal, "File not found");
         terminal.Send("x");
       },
       1,
       [](const Scene& scene) {
         return "pickadoro: wc.dat: File not found (looked in " + scene.home.string() + " and " +
                (scene.home.parent_path() / "share" / "pickadoro").string() + ")";
       }},
      {"HugeSparseChartStopsAtTheBound",
       [](Scene& scene) {
         int fd = open((scene.home / "wc.dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, "\"", 1, 0), 1);
         ASSERT_EQ(ftruncate(fd, off_t{16} << 30), 0);  // 16 GiB, almost all of it a hole
         close(fd);
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         ExpectFailureScreen(terminal, "File too large");
         terminal.Send("x");
       },
       1,
       [](const Scene& scene) {
         return "pickadoro: " + (scene.home / "wc.dat").string() + ": File too large";
       }},
      {"SigtermWhileAHugeChartLoads",
       [](Scene& scene) {
         int fd = open((scene.home / "wc.dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, off_t{16} << 30), 0);
         close(fd);
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         terminal.Signal(SIGTERM);  // during the read or at its failure: the end either way
       },
       256 + SIGTERM},
      {"CarriageReturnInAnItemStaysOnItsRow",
       [](Scene& scene) {
         std::string chart;
         for (int k = 0; k < 120; ++k) {
           std::string line = RealChartLine(k);
           if (k == 0) line[10] = '\r';
           chart += '"' + line + "\"\r\n";
         }
         scene.folder.Write("wc.dat", chart);
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         OpenChart(terminal);
         std::string first = RealChartLine(0);
         first[10] = ' ';
         ExpectChartShows(terminal, 6, first);
         EXPECT_EQ(terminal.Text(7, kPageColumn, kLineLength), RealChartLine(1));
         terminal.Send("qq");
       },
       0},
      {"StandardErrorClosedIdles", [](Scene& scene) { scene.shell = "exec \"$0\" 2>&-"; },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
         ExpectIdle(terminal);
         terminal.Send("q");
       },
       0},
      {"StandardInputClosedIsNoTerminal", [](Scene& scene) { scene.shell = "exec \"$0\" <&-"; },
       [](Scene& /*scene*/, PtyTerminal& /*terminal*/) {}, 1,
       [](const Scene& /*scene*/) {
         return std::string("pickadoro: standard input and output must be a terminal");
       }},
      {"StandardOutputClosedIsNoTerminal", [](Scene& scene) { scene.shell = "exec \"$0\" >&-"; },
       [](Scene& /*scene*/, PtyTerminal& /*terminal*/) {}, 1,
       [](const Scene& /*scene*/) {
         return std::string("pickadoro: standard input and output must be a terminal");
       }},
      {"LinesAndColumnsSmallerThanTheTerminal",
       [](Scene& scene) {
         scene.options.environment.emplace_back("LINES", "20");
         scene.options.environment.emplace_back("COLUMNS", "70");
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
         terminal.Send("q");
       },
       0},
      {"LinesAndColumnsLargerThanTheTerminal",
       [](Scene& scene) {
         scene.options.environment.emplace_back("LINES", "60");
         scene.options.environment.emplace_back("COLUMNS", "200");
       },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
         terminal.Send("q");
       },
       0},
      {"TooFewDescriptorsSaysSo", [](Scene& scene) { scene.shell = "ulimit -n 5; exec \"$0\""; },
       [](Scene& /*scene*/, PtyTerminal& /*terminal*/) {}, 1,
       // Which open fails first depends on the descriptors the program inherits.
       [](const Scene& /*scene*/) { return std::string("pickadoro: ...: Too many open files"); },
       true},
      SignalAtTheMenu("SigpipeIsIgnored", SIGPIPE, 0),
      // A parent that ignores Ctrl-Z has no way to continue a stopped program.
      {"CtrlZIgnoredByTheParentStaysIgnored",
       [](Scene& scene) { scene.shell = "trap '' TSTP; exec \"$0\""; },
       [](Scene& /*scene*/, PtyTerminal& terminal) {
         ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
         terminal.Send("\x1a");
         terminal.SendKey(VTERM_KEY_DOWN);
         ASSERT_TRUE(MenuShows(terminal, 2)) << terminal.Dump();
         EXPECT_FALSE(terminal.Stopped());
         terminal.Send("q");
       },
       0},
  };
  const struct {
    const char* name;
    int signal;
  } deadly[] = {{"Sigusr1", SIGUSR1},     {"Sigusr2", SIGUSR2}, {"Sigalrm", SIGALRM},
                {"Sigvtalrm", SIGVTALRM}, {"Sigprof", SIGPROF}, {"Sigxcpu", SIGXCPU},
                {"Sigxfsz", SIGXFSZ},     {"Sigsegv", SIGSEGV}, {"Sigbus", SIGBUS},
                {"Sigfpe", SIGFPE},       {"Sigill", SIGILL},   {"Sigabrt", SIGABRT}};
  for (const auto& d : deadly) {
    cases.push_back(
        SignalAtTheMenu(std::string(d.name) + "RestoresAndEndsByIt", d.signal, 256 + d.signal));
  }
  // In the middle of another screen as well.
  cases.push_back({"Sigusr1AtTheChart", Nothing,
                   [](Scene& /*scene*/, PtyTerminal& terminal) {
                     OpenChart(terminal);
                     ASSERT_TRUE(terminal.WaitForText(24, 28, kHint)) << terminal.Dump();
                     terminal.Signal(SIGUSR1);
                   },
                   256 + SIGUSR1});
  return cases;
}

class HostileTest : public ::testing::TestWithParam<Surrounding> {};

TEST_P(HostileTest, EndsAsItShouldWithTheTerminalGivenBack) {
  const Surrounding& c = GetParam();
  if (PICKADORO_E2E_SANITIZED && c.plain_build_only) GTEST_SKIP() << "not in the sanitizer build";
  Scene scene;
  ASSERT_FALSE(scene.folder.path().empty());
  c.prepare(scene);
  PtyTerminal terminal(scene.Launch());
  c.play(scene, terminal);
  EXPECT_EQ(terminal.WaitExit(), c.status) << terminal.Dump();
  EXPECT_EQ(DifferentModes(terminal.initial_modes(), terminal.Modes()), "");
  EXPECT_FALSE(terminal.alternate_screen());
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.KeyBytes(VTERM_KEY_UP), "\x1b[A") << "the keypad left in its application mode";
  if (c.report) {
    const std::string report = c.report(scene);
    EXPECT_TRUE(ShowsLine(terminal, report)) << report << "\n" << terminal.Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Surroundings, HostileTest, ::testing::ValuesIn(Surroundings()),
                         [](const ::testing::TestParamInfo<Surrounding>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace pickadoro::e2e
