// One session of the real program under valgrind: every screen visited, then nothing definitely
// or indirectly lost and no memory errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include "pty_terminal.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace pickadoro::e2e {
namespace {

namespace fs = std::filesystem;
using pickadoro::testing::ReadAll;
using pickadoro::testing::TempFolder;

// Valgrind runs the program some tens of times slower.
constexpr std::chrono::milliseconds kSlow = 60s;
// What valgrind's exit status is when it found an error or a leak of the kinds checked.
constexpr int kValgrindFound = 99;

// The bytes of one kind in valgrind's leak summary; nothing when the summary lacks it.
std::optional<long> LostBytes(const std::string& log, const std::string& kind) {
  if (log.find("All heap blocks were freed -- no leaks are possible") != std::string::npos) {
    return 0;
  }
  std::smatch match;
  if (!std::regex_search(log, match, std::regex(kind + " lost: ([0-9,]+) bytes"))) {
    return std::nullopt;
  }
  std::string digits = match[1];
  std::erase(digits, ',');
  return std::stol(digits);
}

TEST(Valgrind, ASessionThroughEveryScreenLeaksNothingAndTouchesNoBadMemory) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path log_path = folder.path() / "valgrind.log";
  const std::string valgrind_folder = PICKADORO_VALGRIND_FOLDER;

  LaunchOptions options;
  options.program = PICKADORO_VALGRIND;
  options.arguments = {"--tool=memcheck",
                       "--leak-check=full",
                       "--show-leak-kinds=definite,indirect",
                       "--errors-for-leak-kinds=definite,indirect",
                       "--error-exitcode=" + std::to_string(kValgrindFound),
                       "--log-file=" + log_path.string(),
                       PICKADORO_BINARY};
  options.environment.emplace_back("ALSA_CONFIG_PATH", valgrind_folder + "/null_sound.conf");
  PtyTerminal terminal(options);
  auto shows = [&](int row, int col, const std::string& text) {
    return terminal.WaitForText(row, col, text, kSlow);
  };
  const std::string first_entry = "  Learn to Pickadoro   ";

  // The rules page and the chart, scrolled both ways.
  ASSERT_TRUE(shows(11, 27, first_entry)) << terminal.Dump();
  terminal.Send("\r");
  ASSERT_TRUE(shows(18, 18, "Press any key to see the winnings chart.")) << terminal.Dump();
  terminal.Send(" ");
  ASSERT_TRUE(shows(24, 28, "Press Esc or Q to exit.")) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("8");
  terminal.Send("x");
  terminal.Send("q");

  // A game: fast draw, $1 on three numbers, a replay, then quitting.
  ASSERT_TRUE(shows(11, 27, first_entry)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("\r");
  ASSERT_TRUE(shows(2, 16, "Use your arrow keys to select how much money")) << terminal.Dump();
  terminal.Send("F");
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("\r");
  ASSERT_TRUE(shows(2, 20, "How many numbers to you wish to play?")) << terminal.Dump();
  terminal.Send("22\r");
  ASSERT_TRUE(shows(2, 5, "Use your arrow keys to highlght")) << terminal.Dump();
  terminal.Send("\r");
  terminal.SendKey(VTERM_KEY_RIGHT);
  terminal.Send("\r");
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("\r");
  ASSERT_TRUE(shows(2, 3, "Play Again?")) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.Send("y");
  ASSERT_TRUE(shows(2, 3, " Same Bet? ")) << terminal.Dump();
  terminal.Send("y");
  ASSERT_TRUE(shows(2, 3, "Play Again?")) << terminal.Dump();
  terminal.Send("n");
  ASSERT_TRUE(shows(12, 25, "You are quitting with ")) << terminal.Dump();

  // Personal numbers: two of them.
  ASSERT_TRUE(shows(11, 27, first_entry)) << terminal.Dump();
  terminal.Send("22\r");
  ASSERT_TRUE(shows(12, 13, "Enter how many numbers you wish to pick? (1 - 15)"))
      << terminal.Dump();
  terminal.Send("2\r");
  ASSERT_TRUE(shows(16, 35, "GOOD LUCK!!")) << terminal.Dump();
  terminal.Send("q");

  ASSERT_TRUE(shows(11, 27, first_entry)) << terminal.Dump();
  terminal.Send("q");
  const std::optional<int> status = terminal.WaitExit(kSlow);
  const std::string log = ReadAll(log_path);
  ASSERT_TRUE(status.has_value()) << log;
  EXPECT_EQ(*status, 0) << log;
  EXPECT_NE(log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << log;
  EXPECT_EQ(LostBytes(log, "definitely"), 0) << log;
  EXPECT_EQ(LostBytes(log, "indirectly"), 0) << log;
}

}  // namespace
}  // namespace pickadoro::e2e
