// The rules page: its text in the menu's window, and any key ends it without a sound.
#include "info/rules.h"

#include <gtest/gtest.h>

#include "screen/draw_window.h"
#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::FakePlatform;
using testing::ForegroundRow;
using testing::RowText;

TEST(ShowRules, WritesThePageInYellowOnCyan) {
  FakePlatform platform;
  Console console(platform);
  console.SetViewport(1, 25);
  console.SetColors(kKeep, 1);
  console.ClearScreen();
  DrawWindow(console, {5, 14, 20, 68}, Color::kBlack, Color::kLightCyan);
  platform.PressKey("x");
  ShowRules(console);
  const ScreenBuffer& s = console.screen();
  const std::vector<std::string> page = {
      "Keno is a simple and enjoyable game to play.",
      "",
      "The Keno board consists of the numbers 1 to 80.",
      "You may select from 1 to 15 of these numbers.",
      "Next, your computer will randomly select 20",
      "numbers and light each one of them on the board",
      "as it does. The more you match, the more you win!",
      "The amount of your winnings depends on how much",
      "you've wagered, and the ratio of how many numbers",
      "you matched to the number you picked.",
      "",
      "Press any key to see the winnings chart.",
  };
  for (int i = 0; i < 12; ++i) {
    const int row = 7 + i;
    EXPECT_EQ(RowText(s, row, 14, 68),
              "║   " + page[i] + std::string(49 - page[i].size(), ' ') + " ║")
        << row;
    const std::size_t length = page[i].size();
    EXPECT_EQ(ForegroundRow(s, row, 18, 17 + static_cast<int>(length)), std::string(length, 'E'));
    EXPECT_EQ(BackgroundRow(s, row, 15, 67), std::string(53, 'B')) << row;
  }
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 11);
}

TEST(ShowRules, AnyKeyEndsThePageSilently) {
  for (const std::string& key :
       {keys::kEsc, keys::kUp, keys::kLeft, keys::kEnter, std::string("q")}) {
    FakePlatform platform;
    Console console(platform);
    platform.PressKey(key);  // already waiting when the page is written
    platform.PressKey("next");
    ShowRules(console);
    EXPECT_EQ(platform.keys_left(), 1u);
    EXPECT_TRUE(platform.tones().empty());
  }
}

}  // namespace
}  // namespace pickadoro
