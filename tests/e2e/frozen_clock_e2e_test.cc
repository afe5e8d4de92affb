// The real program under a wall clock that stands still (a preloaded library stops it): the
// draw and the closing wait still end, paced by the steady clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "program_screens.h"
#include "pty_terminal.h"

namespace pickadoro::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// 12-23-2026 10:00:00.37 in UTC, for ever.
constexpr const char* kFrozenAt = "1798020000.37";

LaunchOptions FrozenClockProgram() {
  LaunchOptions options = Program();
  options.environment.emplace_back("TZ", "UTC");
  options.environment.emplace_back("LD_PRELOAD", FROZEN_CLOCK_SHIM);
  options.environment.emplace_back("FROZEN_CLOCK_AT", kFrozenAt);
  return options;
}

TEST(FrozenClock, TheDrawAndTheClosingWaitStillEnd) {
  PtyTerminal terminal(FrozenClockProgram());
  // A game with the fast draw (no pause but the wait of 0 seconds before each
  // number), a stake of 1 and one number: the first on the board.
  ASSERT_TRUE(StartGame(terminal)) << terminal.Dump();
  ASSERT_TRUE(ChooseStakeAndCount(terminal, /*fast=*/true, 1, 0)) << terminal.Dump();
  terminal.SendKey(VTERM_KEY_ENTER);

  // Twenty waits that the time of day alone would never end.
  ASSERT_TRUE(terminal.WaitForText(2, 3, "Play Again?")) << terminal.Dump();
  // The program reads the stopped clock.
  EXPECT_TRUE(terminal.WaitForText(3, 29, "12-23-2026 10:00 AM")) << terminal.Dump();

  terminal.Send("n");
  ASSERT_TRUE(terminal.WaitForText(12, 25, "You are quitting with ")) << terminal.Dump();
  const Clock::time_point quitting = Clock::now();
  ASSERT_TRUE(MenuShows(terminal, 1)) << terminal.Dump();
  // The closing screen's 3 seconds, as long as with a running clock.
  EXPECT_GE(Clock::now() - quitting, std::chrono::milliseconds(2900));

  terminal.Send("q");
  EXPECT_EQ(terminal.WaitExit(), 0);
}

}  // namespace
}  // namespace pickadoro::e2e
