// The information screens in a real terminal: the rules page, the scrolling win chart and the
// personal number picker, each back to the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "program_screens.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChartRows = 14;
constexpr int kChartTop = 6;

std::vector<std::string> ChartPage(const PtyTerminal& terminal) {
  std::vector<std::string> page;
  for (int row = kChartTop; row < kChartTop + kChartRows; ++row) {
    page.push_back(terminal.Text(row, 15, 53));
  }
  return page;
}

// Whether the page shows the first page's lines from the given one on.
bool PageStartsAt(const PtyTerminal& terminal, const std::vector<std::string>& first_page,
                  std::size_t line) {
  std::vector<std::string> page = ChartPage(terminal);
  for (std::size_t i = 0; i + line < page.size(); ++i) {
    if (page[i] != first_page[i + line]) return false;
  }
  return true;
}

TEST(InfoScreens, RulesThenTheChartScrollsBothWaysAndEscReturnsToTheMenu) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_ENTER);
  // The last line of the page, the last to arrive.
  ASSERT_TRUE(terminal.WaitForText(18, 18, "Press any key to see the winnings chart."))
      << terminal.Dump();
  EXPECT_EQ(terminal.Text(7, 18, 44), "Keno is a simple and enjoyable game to play.");
  ShownCell rules = terminal.Cell(7, 18);
  EXPECT_EQ(rules.foreground, kYellow);
  EXPECT_EQ(rules.background, kCyan);

  terminal.SendKey(VTERM_KEY_DOWN);  // any key goes on, an arrow too
  ASSERT_TRUE(terminal.WaitForText(24, 28, "Press Esc or Q to exit.")) << terminal.Dump();
  EXPECT_EQ(terminal.Text(23, 25, 30), "Use your arrow keys to scroll.");
  const std::vector<std::string> first_page = ChartPage(terminal);
  for (const std::string& line : first_page) EXPECT_NE(line, std::string(53, ' ')) << line;
  EXPECT_NE(first_page[0], first_page[3]);
  EXPECT_EQ(terminal.Cell(kChartTop, 15).foreground, kWhite);
  EXPECT_EQ(terminal.Cell(kChartTop, 15).background, kCyan);

  for (int i = 0; i < 3; ++i) terminal.SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(terminal.WaitFor([&] { return PageStartsAt(terminal, first_page, 3); }))
      << terminal.Dump();
  terminal.SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(terminal.WaitFor([&] { return PageStartsAt(terminal, first_page, 2); }))
      << terminal.Dump();

  terminal.SendKey(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
}

TEST(InfoScreens, ThePickerShowsFiveDifferentNumbersASecondApartThenGoodLuck) {
  PtyTerminal terminal(Program());
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_DOWN);
  terminal.SendKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.WaitForText(12, 13, "Enter how many numbers you wish to pick? (1 - 15) "))
      << terminal.Dump();
  terminal.Send("5");
  terminal.SendKey(VTERM_KEY_ENTER);

  // Five numbers stand from column 40 - 2 * 5 = 30, four columns apart, in a
  // window from column 28 to 51.
  ASSERT_TRUE(terminal.WaitForText(13, 51, "╝")) << terminal.Dump();
  EXPECT_EQ(terminal.Text(11, 28, 1), "╔");
  std::set<int> numbers;
  std::vector<Clock::time_point> shown;
  for (int k = 0; k < 5; ++k) {
    int col = 30 + 4 * k;
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Text(12, col + 1, 2) != "  "; }))
        << "number " << k + 1 << "\n"
        << terminal.Dump();
    shown.push_back(Clock::now());
    // The next one is still a second away.
    if (k < 4) {
      EXPECT_EQ(terminal.Text(12, col + 5, 2), "  ") << terminal.Dump();
    }
    std::string text = terminal.Text(12, col, 4);
    int n = std::stoi(text);
    EXPECT_TRUE(n >= 1 && n <= 80) << text;
    EXPECT_EQ(text, CellText(n));
    numbers.insert(n);
    EXPECT_EQ(terminal.Cell(12, col + 1).foreground, kYellow);
    EXPECT_EQ(terminal.Cell(12, col + 1).background, kCyan);
  }
  EXPECT_EQ(numbers.size(), 5u) << terminal.Dump();
  for (std::size_t k = 1; k < shown.size(); ++k) {
    // A lower bound only: a slow machine may show them later, never sooner.
    EXPECT_GE(shown[k] - shown[k - 1], 500ms) << "between numbers " << k << " and " << k + 1;
  }

  ASSERT_TRUE(terminal.WaitForText(16, 35, "GOOD LUCK!!")) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitForText(25, 29, "Press Esc or Q to exit.")) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
}

}  // namespace
}  // namespace pickadoro::e2e
