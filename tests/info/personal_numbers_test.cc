// The personal number picker: its windows as pictures, the count typed, the numbers on many seeds,
// the pace and the way out.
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

using testing::FakePlatform;
using testing::ForegroundRow;
using testing::MatchesPicture;
using testing::OutOfScript;
using testing::PictureRows;
using testing::RowText;

// Runs the personal number picker on a scripted platform and checks what it leaves on the screen,
// which tones it played and when, and whether it came back. Picker::Run feeds the keys and calls
// PickPersonalNumbers; when the script ends first, OutOfScript stops the picker, Run gives false,
// and the screen stays as it was at that moment, ready to be read. A budget or key gap has to be
// set before Run; Tones, Numbers and the screen are read after it. Each case builds its own
// Picker, so no tones or text carry over from one case to the next.
constexpr double kErrorToneFirst = 880;  // "O3l20af": octave 3 A
// Sounds once for each number drawn, so the start times of this tone give the pace of the draw.
constexpr double kNumberTone = 196;      // "O1l40g": octave 1 G
constexpr const char* kErrorMessage =
    "You did not select a number between 1 and 15. Please try again!";

// Bundles the scripted platform with the console on top of it. The seed alone decides the draw:
// two Pickers with the same seed show the same numbers, which is what lets the pictures below hold
// fixed ones.
struct Picker {
  // The seed goes to the platform before the console reads it.
  explicit Picker(std::uint64_t seed = testing::kDefaultEntropy) : platform(LocalTime{}, seed) {}

  // Must stay above console: members are built in the order they are declared, and console takes a
  // reference to platform in its initializer. The reverse order would hand it an object not yet
  // built.
  FakePlatform platform;
  Console console{platform};

  // As the menu leaves it: the whole screen is the viewport. The keys come at
  // once, the later keys at the given time. True when the picker returned.
  bool Run(const std::vector<std::string>& keys, const std::vector<std::string>& later = {},
           double later_at = 0) {
    // All keys are queued before the picker starts, because the call below doesn't come back until
    // the picker returns or the script stops it. Nothing can be typed in between.
    platform.PressKeys(keys);
    // The later keys from later_at on, a key gap apart.
    for (std::size_t i = 0; i < later.size(); ++i)
      platform.PressKey(later[i], i == 0 ? later_at : -1);
    // The picker writes down to row 25, where the exit hint stands, so the viewport has to reach
    // the last row before it starts.
    console.SetViewport(1, 25);
    try {
      // Blocks for the whole session: question, error windows, draw and the wait at the end. The
      // fake platform's script is the only thing besides Esc or Q that brings control back here.
      PickPersonalNumbers(console);
      return true;
    } catch (const OutOfScript&) {
      // The usual end in these tests, not a failure: the picker wanted more keys or time than the
      // script gives. Other exceptions, ProgramExit for one, are not caught and fail the test.
      return false;
    }
  }

  // Counts the tones of exactly this frequency. The error sound is two notes, a and f, so counting
  // only its first note gives one for each sound, not two. Comparing doubles with == works here
  // because 880 and 196 are whole numbers, which a double holds exactly.
  int Tones(double frequency) const {
    int count = 0;
    for (const auto& tone : platform.tones()) count += tone.frequency == frequency;
    return count;
  }

  // The numbers shown in the number window of n numbers.
  std::vector<int> Numbers(int n) const {
    // The inside of the number window is 4n + 2 columns wide and centred, so its bounds follow
    // from n. For n = 1 that is columns 37 to 42, between the frame at 36 and 43; for n = 15 it is
    // 9 to 70, between 8 and 71. With a wrong n the range cuts numbers off or takes in the frame.
    std::istringstream row(RowText(console.screen(), 12, 39 - 2 * n, 40 + 2 * n));
    std::vector<int> numbers;
    // Reads until something isn't a number. A frame character ends the loop at once, so a window
    // narrower than expected gives too few numbers, and the size checks in the tests catch it.
    for (int number; row >> number;) numbers.push_back(number);
    return numbers;
  }
};

// Two keys make the answer, with no Enter needed after the second: "1", "5" starts the draw of
// fifteen at once. Each case checks both sides, the window that must appear and the error tone
// that must or must not sound.
TEST(PickPersonalNumbers, TheTwoKeysGiveTheCountOrTheErrorWindow) {
  const struct {
    std::vector<std::string> keys;
    // The table shows how two keys become a count. A leading blank or zero is passed over, so " ",
    // "5" gives 5, and a key that is no digit ends the number, so "1" and the right arrow give 1.
    // When such a key comes first nothing is left to count: the up arrow and "5" give 0. Both 0
    // and 16 lie outside 1 to 15 and lead to the error window.
    int count;  // 0: the error window
  } cases[] = {
      {{"1", "5"}, 15},         {{"5", keys::kEnter}, 5}, {{"0", "5"}, 5}, {{" ", "5"}, 5},
      {{"1", keys::kRight}, 1}, {{"1", "6"}, 0},          {{"0", "0"}, 0}, {{"a", "b"}, 0},
      {{keys::kUp, "5"}, 0},    {{keys::kEnter, "5"}, 0},
  };
  for (const auto& c : cases) {
    // Prints the keys of the case with any failure below, since all the cases share the same
    // lines.
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Picker picker;
    // An error window stays up for five seconds; stop inside them.
    if (c.count == 0) picker.platform.set_budget(3);
    // False for both kinds of case. With a valid count the picker finishes the draw and then waits
    // for a leaving key that never comes; with a wrong one the budget of three seconds stops it
    // while the error window is up.
    EXPECT_FALSE(picker.Run(c.keys));
    const ScreenBuffer& s = picker.console.screen();
    if (c.count == 0) {
      EXPECT_EQ(picker.Tones(kErrorToneFirst), 1);
      // The message has 63 characters and starts two columns right of the frame at column 6, so it
      // fills columns 8 to 70 exactly.
      EXPECT_EQ(RowText(s, 10, 8, 70), kErrorMessage);
    } else {
      EXPECT_EQ(picker.Tones(kErrorToneFirst), 0);
      // Checks the width of the window along with the count, because Numbers looks only between
      // the frame columns that belong to c.count.
      EXPECT_EQ(picker.Numbers(c.count).size(), static_cast<std::size_t>(c.count));
      // The farewell comes after the last number, so finding it shows that the draw ran to its end
      // and wasn't stopped halfway by the script.
      EXPECT_EQ(RowText(s, 16, 35, 45), "GOOD LUCK!!");
    }
  }
}

TEST(PickPersonalNumbers, AfterTheErrorWindowItAsksAgain) {
  Picker picker;
  // 99 is above 15 and brings up the error window for five seconds. The second answer starts at 7,
  // when the question is back, and Enter closes the one-digit count 3. After the draw the script
  // is empty, so Run gives false.
  EXPECT_FALSE(picker.Run({"9", "9"}, {"3", keys::kEnter}, 7));
  EXPECT_EQ(picker.Numbers(3).size(), 3u);
  // Still one: the second answer was accepted without another error sound.
  EXPECT_EQ(picker.Tones(kErrorToneFirst), 1);
}

// Looks at the short moment between the second key and the next window, when the whole answer can
// be seen. Column 63 follows from the question, whose 50 characters, the last one a blank, fill
// columns 13 to 62.
TEST(PickPersonalNumbers, EchoesTheKeysAtColumn63) {
  const struct {
    std::vector<std::string> keys;
    // Where the echoed text is expected to start, counted from 1 as in RowText.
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
    // The last column is inclusive, hence the - 1: "15" from column 63 ends at 63 + 2 - 1 = 64,
    // and "5" from column 1 ends at column 1.
    const int last = c.col + static_cast<int>(c.text.size()) - 1;
    // The question itself has to survive the echo in all three cases, also when Enter moves the
    // cursor away from its row.
    EXPECT_EQ(RowText(s, 12, 13, 62), "Enter how many numbers you wish to pick? (1 - 15) ");
    EXPECT_EQ(RowText(s, c.row, c.col, last), c.text);
    // After the second key the text has colour C, while the picture in the next test shows the
    // first key alone in colour R. So this also proves that the count text was written over the
    // single echo.
    EXPECT_EQ(ForegroundRow(s, c.row, c.col, last), std::string(c.text.size(), 'C'));
  }
}

// With one key scripted the picker is stopped while it waits for the second, so the question
// window is still on the screen with the 7 in it.
TEST(PickPersonalNumbers, TheQuestionWithTheFirstKeyEchoed) {
  Picker picker;
  EXPECT_FALSE(picker.Run({"7"}));
  // All 25 rows of 80 columns, so anything stray outside the window counts too. The echo at column
  // 63 has room for two keys: the second goes to 64, 65 stays blank and the frame stands at 66.
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "          ╔══════════════════════════════════════════════════════╗              ",
      "          ║                                                      ║ ██           ",
      "          ║ Your computer will now select your own personal keno ║ ██           ",
      "          ║ numbers for you. These numbers are randomly selected ║ ██           ",
      "          ║ by your computer and are unique to you. Good Luck.   ║ ██           ",
      "          ║                                                      ║ ██           ",
      "          ║ Enter how many numbers you wish to pick? (1 - 15) 7  ║ ██           ",
      "          ║                                                      ║ ██           ",
      "          ║                                                      ║ ██           ",
      "          ╚══════════════════════════════════════════════════════╝ ██           ",
      "           ██████████████████████████████████████████████████████████           ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
  };
  // One letter for the foreground of each cell. The window is one blank column wider than its
  // frame on both sides: the letters start at column 10, the frame at 11, and on the top row they
  // end at 67, one past the frame. The shadow adds columns 68 and 69 from the second row on, and a
  // last row that starts two columns further right, at 12.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.............",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYRwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      ".........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      "...........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...........",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  // The text alone would not show a wrong colour, and the colours alone would not show a wrong
  // character, so both pictures are compared in one go.
  EXPECT_TRUE(MatchesPicture(picker.console.screen(), text, colors));
}

// 16 is the smallest count that is refused, so this also pins the upper end of the range; the
// table above has 15 as accepted.
TEST(PickPersonalNumbers, TheErrorWindow) {
  Picker picker;
  picker.platform.set_budget(3);  // inside its five seconds
  EXPECT_FALSE(picker.Run({"1", "6"}));
  // The question window stood on rows 6 to 16, shadow included, and this one takes only rows 9 to
  // 12. The blank rows around it show that the question is gone before the error window is up.
  const PictureRows text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "     ╔═══════════════════════════════════════════════════════════════════╗      ",
      "     ║ You did not select a number between 1 and 15. Please try again!   ║ ██   ",
      "     ╚═══════════════════════════════════════════════════════════════════╝ ██   ",
      "      ███████████████████████████████████████████████████████████████████████   ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
  };
  // The message has the same letter as the frame, unlike the question, which stands out in Y. The
  // margins are those of the question window: one column on each side of the frame, and a shadow
  // two columns wide and one row lower.
  const PictureRows colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.....",
      "....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...",
      "....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...",
      "......wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  EXPECT_TRUE(MatchesPicture(picker.console.screen(), text, colors));
}

// The narrowest and the widest number window; the numbers are those of the default seed.
TEST(PickPersonalNumbers, TheNumberWindowFitsTheCount) {
  // The numbers in both pictures belong to this seed. A change to the seed, or to the way or order
  // in which random numbers are drawn, changes them, and the pictures have to follow.
  SCOPED_TRACE("seed " + std::to_string(testing::kDefaultEntropy));
  Picker one;
  // Enter ends the one-digit count. Without a second key the picker would still be showing the
  // question.
  EXPECT_FALSE(one.Run({"1", keys::kEnter}));
  // One number makes a frame of 4 + 4 columns, 36 to 43. The farewell on row 16 and the exit hint
  // on row 25 don't move with the count; they are in the same place in the picture for fifteen.
  const PictureRows one_text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                   ╔══════╗                                     ",
      "                                   ║  69  ║ ██                                  ",
      "                                   ╚══════╝ ██                                  ",
      "                                    ██████████                                  ",
      "                                                                                ",
      "                                  GOOD LUCK!!                                   ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                            Press Esc or Q to exit.                             ",
  };
  // The four Y cells are the number as it is written, with a blank on each side: column 38, the 69
  // in 39 and 40, and column 41.
  const PictureRows one_colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "..................................wwwwwwwwww....................................",
      "..................................wwwYYYYwwwww..................................",
      "..................................wwwwwwwwwwww..................................",
      "....................................wwwwwwwwww..................................",
      "................................................................................",
      "..................................yyyy.yyyyyy...................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "............................yyyyy.yyy.yy.y.yy.yyyyy.............................",
  };
  EXPECT_TRUE(MatchesPicture(one.console.screen(), one_text, one_colors));
  Picker fifteen;
  EXPECT_FALSE(fifteen.Run({"1", "5"}));
  // Each number takes a cell of four columns, so fifteen need 60, and with the frame the window
  // spans columns 8 to 71. The numbers stand in the order they were drawn, not sorted. The first
  // is 69 again: the same seed gives the same first number whatever the count.
  const PictureRows fifteen_text = {
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "       ╔══════════════════════════════════════════════════════════════╗         ",
      "       ║  69  48  70  28  45  33  67  13  74  32  58  4   2   31  39  ║ ██      ",
      "       ╚══════════════════════════════════════════════════════════════╝ ██      ",
      "        ██████████████████████████████████████████████████████████████████      ",
      "                                                                                ",
      "                                  GOOD LUCK!!                                   ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                            Press Esc or Q to exit.                             ",
  };
  // The two w inside the row of Y come from the one-digit numbers. The 4 is written as blank,
  // digit, blank in columns 54 to 56, so the fourth column of its cell, 57, keeps the colour of
  // the window. The 2 does the same at column 61.
  const PictureRows fifteen_colors = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "......wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww........",
      "......wwwYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYwYYYwYYYYYYYYwwwww......",
      "......wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww......",
      "........wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww......",
      "................................................................................",
      "..................................yyyy.yyyyyy...................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "............................yyyyy.yyy.yy.y.yy.yyyyy.............................",
  };
  EXPECT_TRUE(MatchesPicture(fifteen.console.screen(), fifteen_text, fifteen_colors));
}

TEST(PickPersonalNumbers, DrawsDistinctNumbersOnePerSecond) {
  // Keeps each draw as a vector, in drawing order, so two draws count as equal only when the same
  // numbers come in the same order.
  std::set<std::vector<int>> sets;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Picker picker(seed);
    EXPECT_FALSE(picker.Run({"1", "5"}));
    const std::vector<int> numbers = picker.Numbers(15);
    // Stops the test here when numbers are missing, as the checks on range and repeats would then
    // say little.
    ASSERT_EQ(numbers.size(), 15u);
    for (int n : numbers) EXPECT_TRUE(n >= 1 && n <= 80) << n;
    // A set drops repeats, so fifteen entries left out of fifteen numbers means that no number was
    // drawn twice.
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 15u);
    sets.insert(numbers);

    std::vector<double> starts;
    for (const auto& tone : picker.platform.tones()) {
      // Picks out the tones that go with the numbers; other sounds don't disturb the timing.
      if (tone.frequency == kNumberTone) starts.push_back(tone.start);
    }
    // Has to be an ASSERT: with no tones recorded, starts[0] and starts.back() below would read
    // from an empty vector.
    ASSERT_EQ(starts.size(), 15u);
    // The keys are there from the start, so this is the wait before the first number. It is a full
    // second too, not only the gaps between numbers.
    EXPECT_GT(starts[0], 1.0);
    EXPECT_LT(starts[0], 1.05);
    // Each tone is measured from the one before, so the small extras beyond a second don't add up.
    // At 1.02 a gap the fifteenth tone starts at 15.3, which is fine here. A missing wait gives a
    // gap near 0 and a doubled one near 2, and both fail.
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GT(starts[i] - starts[i - 1], 1.0);
      EXPECT_LT(starts[i] - starts[i - 1], 1.05);
    }
    // One more second passes before the farewell.
    EXPECT_GT(picker.platform.now() - starts.back(), 1.0);
  }
  // Twenty seeds, twenty different sets: one repeated draw would prove little.
  EXPECT_EQ(sets.size(), 20u);
}

// The one test in which the picker returns by itself, so Run gives true. A wrong key at the end is
// answered by the error sound and the wait goes on.
TEST(PickPersonalNumbers, OnlyEscAndQLeaveAtTheEnd) {
  const struct {
    std::vector<std::string> keys;
    // One for each wrong key: "x", the up arrow and Enter give 3, and the Q that leaves is silent.
    int error_tones;
  } cases[] = {
      {{keys::kEsc}, 0},
      {{"q"}, 0},
      {{"x", keys::kUp, keys::kEnter, "Q"}, 3},
  };
  for (const auto& c : cases) {
    Picker picker;
    picker.platform.set_key_gap(testing::kTypingGap);
    // Two numbers and the farewell take a little over three seconds, so keys from 10 on reach the
    // final wait and not the draw.
    EXPECT_TRUE(picker.Run({"2", keys::kEnter}, c.keys, 10));
    EXPECT_EQ(picker.Tones(kErrorToneFirst), c.error_tones);
    // The leaving key is the last one in each case, so nothing left over means that no earlier key
    // ended the picker.
    EXPECT_EQ(picker.platform.keys_left(), 0u);
    // The colours the caller finds on return, the same whichever key was used to leave.
    EXPECT_EQ(picker.console.foreground(), 14);
    EXPECT_EQ(picker.console.background(), 1);
  }
}

}  // namespace
}  // namespace pickadoro
