// Stray input through the real program: bytes the locale cannot decode, escape
// sequences no terminal entry names, Alt with a letter. Each is one refused key:
// the Down typed after it in the same write moves the menu or the chart one step,
// and the program runs on.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

const std::string kHint = "Press Esc or Q to exit.";

enum class Where { kMenu, kChart };

struct StrayInput {
  const char* name;
  std::string bytes;
  Where where = Where::kMenu;
  const char* term = "xterm-256color";
  const char* lang = "C.UTF-8";
};

// Read as Esc and ordinary keys, each would move the menu or leave the chart;
// bytes that do not decode must not take the Down after them along.
std::vector<StrayInput> Cases() {
  return {
      {"EAcuteInTheCLocale", "\xc3\xa9", Where::kMenu, "xterm-256color", "C"},
      {"FfInTheCLocale", "\xff", Where::kMenu, "xterm-256color", "C"},
      {"FfInUtf8", "\xff"},
      {"ShiftF5UnknownToScreen", "\x1b[15;2~", Where::kMenu, "screen"},
      {"ShiftF5UnknownToScreenInTheChart", "\x1b[15;2~", Where::kChart, "screen"},
      {"CtrlEnterAsModifyOtherKeysSendsIt", "\x1b[27;5;13~"},
      {"Ss3AndALetterInTheChart", "\x1bOz", Where::kChart},
      {"X10MouseReport", "\x1b[M#q\""},
      {"SgrMouseReport", "\x1b[<0;28;12M"},
      {"PasteMarkers", "\x1b[200~\x1b[201~"},
      {"CursorReport", "\x1b[12;40R"},
      {"FocusReportsInTheChart", "\x1b[I\x1b[O", Where::kChart},
      {"AltQAtTheMenu", "\x1bq"},
      {"AltQInTheChart", "\x1bq", Where::kChart},
      {"Alt2AtTheMenu", std::string("\x1b") + "2"},
  };
}

void PrintTo(const StrayInput& input, std::ostream* out) { *out << input.name; }

std::string ChartLine(const PtyTerminal& terminal, int line) {
  return terminal.Text(6 + line, 15, 53);
}

class HostileKeysTest : public ::testing::TestWithParam<StrayInput> {};

TEST_P(HostileKeysTest, IsOneRefusedKeyAndTheNextKeyStillCounts) {
  const StrayInput& c = GetParam();
  LaunchOptions options = Program();
  options.environment = {{"TERM", c.term}, {"LANG", c.lang}};
  PtyTerminal terminal(options);
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  std::string second_line;
  if (c.where == Where::kChart) {
    terminal.Send("\r");
    ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
        << terminal.Dump();
    terminal.Send(" ");
    ASSERT_TRUE(terminal.WaitForText(24, 28, kHint)) << terminal.Dump();
    second_line = ChartLine(terminal, 1);
  }

  const std::string down = terminal.KeyBytes(VTERM_KEY_DOWN);
  terminal.Send(c.bytes + down);  // in one write
  auto moved_one_step = [&](std::chrono::milliseconds bound) {
    if (c.where == Where::kMenu) return MenuShows(terminal, 2, 0, 0, bound);
    return terminal.WaitFor(
        [&] { return terminal.Text(24, 28, 23) == kHint && ChartLine(terminal, 0) == second_line; },
        bound);
  };
  EXPECT_TRUE(moved_one_step(kBound)) << terminal.Dump();
  // Nothing more comes of it, and the program runs on.
  EXPECT_FALSE(terminal.WaitExit(300ms).has_value()) << terminal.Dump();
  EXPECT_TRUE(moved_one_step(0ms)) << terminal.Dump();

  if (c.where == Where::kChart) {
    terminal.SendKey(VTERM_KEY_ESCAPE);  // a lone Esc leaves the chart
    ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  }
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0) << terminal.Dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, HostileKeysTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StrayInput>& param) {
                           return param.param.name;
                         });

// Another program reading the same terminal takes some of the keys: the game is woken for input
// that is gone by the time it reads, which is no hang-up, and it goes on.
TEST(HostileKeys, AnotherReaderOfTheTerminalTakesKeysAndTheGameGoesOn) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  const int other = terminal.OpenProgramSide();
  ASSERT_GE(other, 0);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char bytes[64];
    while (!done) {
      pollfd in{other, POLLIN, 0};
      if (poll(&in, 1, 10) > 0) [[maybe_unused]]
        ssize_t n = read(other, bytes, sizeof bytes);
    }
  });
  for (int i = 0; i < 200 && !terminal.WaitExit(2ms).has_value(); ++i) terminal.Send("2");
  done = true;
  reader.join();
  close(other);
  EXPECT_FALSE(terminal.WaitExit(300ms).has_value()) << "ended while another program read keys";
  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

}  // namespace
}  // namespace pickadoro::e2e
