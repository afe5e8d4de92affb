// The main menu: the key table with wrap-around, and the way out.
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/files.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::FakePlatform;
using testing::OutOfScript;
using testing::RowText;

constexpr double kErrorToneFirst = 880;  // "O3l20af" starts on octave 3 A

// Runs the menu until the script ends (or the program exits) and returns the exit status, or -1.
int RunMenu(Console& console) {
  try {
    MainMenu(console);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const OutOfScript&) {
  }
  return -1;
}

// The row whose entry has the highlight background.
int HighlightedRow(const ScreenBuffer& screen) {
  int found = 0;
  for (int row = 11; row <= 14; ++row) {
    if (BackgroundRow(screen, row, 27, 49) == std::string(23, 'D')) found = found ? -1 : row;
  }
  return found;
}

TEST(MainMenu, KeysMoveTheHighlightAndWrapOtherKeysSoundTheErrorTone) {
  const struct {
    std::vector<std::string> keys;
    int highlighted;
    int error_tones;
  } cases[] = {
      {{}, 11, 0},
      {{keys::kDown}, 12, 0},
      {{"2", "2"}, 13, 0},
      {{keys::kUp}, 14, 0},
      {{"8", "8"}, 13, 0},
      {{keys::kDown, keys::kDown, keys::kDown, keys::kDown}, 11, 0},
      {{"2", "2", "2", keys::kDown, "8"}, 14, 0},
      {{"Q", keys::kEsc, keys::kLeft, keys::kRight, "x", "5", std::string{'\0', 'G'}}, 11, 7},
      {{keys::kDown, "Q"}, 12, 1},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    Console console(platform);
    platform.set_key_gap(testing::kTypingGap);
    platform.PressKeys(c.keys);
    EXPECT_EQ(RunMenu(console), -1);
    EXPECT_EQ(HighlightedRow(console.screen()), c.highlighted) << c.keys.size();
    EXPECT_EQ(console.CursorRow(), c.highlighted);
    EXPECT_EQ(console.foreground(), 15);
    EXPECT_EQ(console.background(), 11);
    int tones = 0;
    for (const auto& tone : platform.tones()) tones += tone.frequency == kErrorToneFirst;
    EXPECT_EQ(tones, c.error_tones);
  }
}

// Auto-repeat (30 refused keys a second for 5 s, with a Down now and then) and a
// pasted text of 2,000 refused keys: the keys the menu takes all count, the tones
// never pile up, and the Down after the burst is answered at once.
TEST(MainMenu, ABurstOfRefusedKeysNeverDelaysTheKeysAfterIt) {
  const struct {
    const char* what;
    int refused;
    double rate;  // keys a second; 0 for all at once
    int downs;    // one after every refused/downs refused keys
  } cases[] = {{"auto-repeat", 150, 30, 5}, {"paste", 2000, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    Console console(platform);
    double at = 1;
    for (int i = 1; i <= c.refused; ++i) {
      if (c.rate > 0) at = 1 + i / c.rate;
      platform.PressKey(i % 2 ? "x" : keys::kLeft, at);
      if (i % (c.refused / c.downs) == 0) platform.PressKey(keys::kDown, at);
    }
    const double burst_end = at;
    platform.PressKey(keys::kDown, burst_end + 0.01);
    EXPECT_EQ(RunMenu(console), -1);
    EXPECT_EQ(platform.keys_left(), 0u);
    // The script has run out once the last Down has been taken and drawn.
    EXPECT_LT(platform.now() - burst_end, 0.2);
    EXPECT_EQ(HighlightedRow(platform.last_presented()), 11 + (c.downs + 1) % 4);
    int tones = 0;
    for (const auto& tone : platform.tones()) tones += tone.frequency == kErrorToneFirst;
    EXPECT_GE(tones, 1);
    // At most one error tone for every 0.2 s of the burst.
    EXPECT_LE(tones, 1 + static_cast<int>((burst_end - 1) / 0.2));
  }
}

TEST(MainMenu, LowerCaseQOrEnterOnExitEndTheProgramOnABlackScreen) {
  const std::vector<std::string> scripts[] = {{"q"}, {"2", "2", "q"}, {"8", keys::kEnter}};
  for (const auto& script : scripts) {
    FakePlatform platform;
    Console console(platform);
    platform.PressKeys(script);
    EXPECT_EQ(RunMenu(console), 0);
    for (int row : {1, 13, 24})
      EXPECT_EQ(BackgroundRow(console.screen(), row), std::string(80, '0'));
    EXPECT_EQ(RowText(console.screen(), 13), std::string(80, ' '));
    EXPECT_EQ(console.foreground(), 7);
    EXPECT_EQ(console.background(), 0);
    EXPECT_TRUE(platform.sound_stopped());
  }
}

TEST(MainMenu, TheFirstEntryShowsTheRulesThenTheChartAndComesBackToAFreshMenu) {
  FakePlatform platform;
  Console console(platform);
  platform.PutFile("wc.dat", testing::ReadAll("../../data/wc.dat"));
  platform.PressKeys({keys::kDown, keys::kUp, keys::kEnter});
  platform.PressKey("x", 10);          // leaves the rules page
  platform.PressKey(keys::kEsc, 20);   // leaves the chart
  platform.PressKey(keys::kDown, 30);  // moves the fresh menu's highlight
  EXPECT_EQ(RunMenu(console), -1);
  EXPECT_EQ(HighlightedRow(platform.last_presented()), 12);
}

}  // namespace
}  // namespace pickadoro
