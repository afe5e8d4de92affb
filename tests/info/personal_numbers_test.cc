// The personal number picker: the count typed, the error window, the numbers, the pace and the way
// out.
#include "info/personal_numbers.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::BackgroundRow;
using testing::FakePlatform;
using testing::ForegroundRow;
using testing::OutOfScript;
using testing::RowText;

constexpr double kErrorToneFirst = 880;  // "O3l20af": octave 3 A
constexpr double kNumberTone = 196;      // "O1l40g": octave 1 G
constexpr const char* kErrorMessage =
    "You did not select a number between 1 and 15. Please try again!";

std::string Repeat(const std::string& glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

struct Picker {
  FakePlatform platform;
  Console console{platform};

  // As the menu leaves it: the whole screen is the viewport. The keys come at
  // once, the later keys at the given time. True when the picker returned.
  bool Run(const std::vector<std::string>& keys, const std::vector<std::string>& later = {},
           double later_at = 0) {
    platform.PressKeys(keys);
    // The later keys from later_at on, a key gap apart.
    for (std::size_t i = 0; i < later.size(); ++i)
      platform.PressKey(later[i], i == 0 ? later_at : -1);
    console.SetViewport(1, 25);
    try {
      PickPersonalNumbers(console);
      return true;
    } catch (const OutOfScript&) {
      return false;
    }
  }

  int Tones(double frequency) const {
    int count = 0;
    for (const auto& tone : platform.tones()) count += tone.frequency == frequency;
    return count;
  }

  // The numbers shown in the number window of n numbers.
  std::vector<int> Numbers(int n) const {
    std::istringstream row(RowText(console.screen(), 12, 39 - 2 * n, 40 + 2 * n));
    std::vector<int> numbers;
    for (int number; row >> number;) numbers.push_back(number);
    return numbers;
  }
};

TEST(PickPersonalNumbers, TheTwoKeysGiveTheCountOrTheErrorWindow) {
  const struct {
    std::vector<std::string> keys;
    int count;  // 0: the error window
  } cases[] = {
      {{"1", "5"}, 15},         {{"5", keys::kEnter}, 5}, {{"0", "5"}, 5}, {{" ", "5"}, 5},
      {{"1", keys::kRight}, 1}, {{"1", "6"}, 0},          {{"0", "0"}, 0}, {{"a", "b"}, 0},
      {{keys::kUp, "5"}, 0},    {{keys::kEnter, "5"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Picker picker;
    // An error window stays up for five seconds; stop inside them.
    if (c.count == 0) picker.platform.set_budget(3);
    EXPECT_FALSE(picker.Run(c.keys));
    const ScreenBuffer& s = picker.console.screen();
    if (c.count == 0) {
      EXPECT_EQ(picker.Tones(kErrorToneFirst), 1);
      EXPECT_EQ(RowText(s, 9, 6, 8), "╔══");
      EXPECT_EQ(RowText(s, 10, 8, 70), kErrorMessage);
      EXPECT_EQ(ForegroundRow(s, 10, 8, 70), std::string(63, '0'));
      EXPECT_EQ(BackgroundRow(s, 10, 8, 70), std::string(63, 'B'));
    } else {
      EXPECT_EQ(picker.Tones(kErrorToneFirst), 0);
      EXPECT_EQ(picker.Numbers(c.count).size(), static_cast<std::size_t>(c.count));
      EXPECT_EQ(RowText(s, 16, 35, 45), "GOOD LUCK!!");
      EXPECT_EQ(RowText(s, 25, 29, 51), "Press Esc or Q to exit.");
      EXPECT_EQ(ForegroundRow(s, 16, 35, 45) + BackgroundRow(s, 16, 35, 45),
                std::string(11, 'E') + std::string(11, '1'));
    }
  }
}

TEST(PickPersonalNumbers, AfterTheErrorWindowItAsksAgain) {
  Picker picker;
  EXPECT_FALSE(picker.Run({"9", "9"}, {"3", keys::kEnter}, 7));
  EXPECT_EQ(picker.Numbers(3).size(), 3u);
  EXPECT_EQ(picker.Tones(kErrorToneFirst), 1);
}

TEST(PickPersonalNumbers, EchoesTheKeysAtColumn63) {
  const struct {
    std::vector<std::string> keys;
    int row, col;
    std::string text;
  } cases[] = {
      {{"1", "5"}, 12, 63, "15"},
      {{"7", "x"}, 12, 63, "7x"},
      // Enter ends the line as it is echoed; the count text is written again
      // from column 63 of row 13, and its carriage return ends that line too.
      {{keys::kEnter, "5"}, 14, 1, "5"},
  };
  for (const auto& c : cases) {
    Picker picker;
    picker.platform.set_budget(0.005);  // stop in the moment after the echo
    EXPECT_FALSE(picker.Run(c.keys));
    const ScreenBuffer& s = picker.console.screen();
    const int last = c.col + static_cast<int>(c.text.size()) - 1;
    EXPECT_EQ(RowText(s, 12, 13, 62), "Enter how many numbers you wish to pick? (1 - 15) ");
    EXPECT_EQ(RowText(s, c.row, c.col, last), c.text);
    EXPECT_EQ(ForegroundRow(s, c.row, c.col, last), std::string(c.text.size(), 'C'));
  }
}

TEST(PickPersonalNumbers, TheNumberWindowFitsTheCount) {
  const struct {
    std::vector<std::string> keys;
    int n;
    int left, right;  // the window's frame
  } cases[] = {
      {{"1", keys::kEnter}, 1, 36, 43},
      {{"1", "5"}, 15, 8, 71},
  };
  for (const auto& c : cases) {
    Picker picker;
    EXPECT_FALSE(picker.Run(c.keys));
    const ScreenBuffer& s = picker.console.screen();
    EXPECT_EQ(RowText(s, 11, c.left - 1, c.right + 1),
              " ╔" + Repeat("═", c.right - c.left - 1) + "╗ ");
    EXPECT_EQ(RowText(s, 14, c.left + 1, c.right + 3), Repeat("█", c.right - c.left + 3));
    for (int i = 0; i < c.n; ++i) {
      const int col = 40 - 2 * c.n + 4 * i;
      const std::string cell = RowText(s, 12, col, col + 3);
      SCOPED_TRACE(cell);
      const int number = std::stoi(cell);
      EXPECT_TRUE(number >= 1 && number <= 80);
      EXPECT_EQ(cell, number < 10 ? " " + std::to_string(number) + "  "
                                  : " " + std::to_string(number) + " ");
      // The number format's trailing blank is written too; a one-digit number leaves the last
      // column.
      EXPECT_EQ(ForegroundRow(s, 12, col, col + 3), number < 10 ? "EEE0" : "EEEE");
      EXPECT_EQ(BackgroundRow(s, 12, col, col + 3), "BBBB");
    }
    EXPECT_EQ(RowText(s, 12, c.left, c.left + 1), "║ ");
    EXPECT_EQ(RowText(s, 12, c.right - 1, c.right), " ║");
  }
}

TEST(PickPersonalNumbers, DrawsDistinctNumbersOnePerSecond) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Picker picker;
    picker.platform.set_entropy(seed);
    EXPECT_FALSE(picker.Run({"1", "5"}));
    const std::vector<int> numbers = picker.Numbers(15);
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 15u);

    std::vector<double> starts;
    for (const auto& tone : picker.platform.tones()) {
      if (tone.frequency == kNumberTone) starts.push_back(tone.start);
    }
    ASSERT_EQ(starts.size(), 15u);
    EXPECT_GT(starts[0], 1.0);
    EXPECT_LT(starts[0], 1.05);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GT(starts[i] - starts[i - 1], 1.0);
      EXPECT_LT(starts[i] - starts[i - 1], 1.05);
    }
    // One more second passes before the farewell.
    EXPECT_GT(picker.platform.now() - starts.back(), 1.0);
  }
}

TEST(PickPersonalNumbers, OnlyEscAndQLeaveAtTheEnd) {
  const struct {
    std::vector<std::string> keys;
    int error_tones;
  } cases[] = {
      {{keys::kEsc}, 0},
      {{"q"}, 0},
      {{"x", keys::kUp, keys::kEnter, "Q"}, 3},
  };
  for (const auto& c : cases) {
    Picker picker;
    picker.platform.set_key_gap(testing::kTypingGap);
    EXPECT_TRUE(picker.Run({"2", keys::kEnter}, c.keys, 10));
    EXPECT_EQ(picker.Tones(kErrorToneFirst), c.error_tones);
    EXPECT_EQ(picker.platform.keys_left(), 0u);
    EXPECT_EQ(picker.console.foreground(), 14);
    EXPECT_EQ(picker.console.background(), 1);
  }
}

}  // namespace
}  // namespace pickadoro
