// The screens' toolkit: the shared keys, number entries and the Y/N prompt with its clock line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/number_entries.h"
#include "screen/yes_no_prompt.h"
#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

// Tests the helpers the screens share: sorting keys into up, down and exit, keeping drawn numbers
// in a string of two-character entries, and asking a Y/N question. The first two are mostly plain
// calls on strings, while drawing and asking need a Console on a fake platform, which supplies the
// entropy, the keys and the time. The prompt tests queue their keys before asking, then look at
// the answer, the keys passed on and the clock line on row 3.
TEST(Keys, ListKeysAndWaysOut) {
  // Keys match as whole strings: "8" is up but "88" is nothing, and the empty string is no key at
  // all.
  const struct {
    std::string key;
    bool up, down, exit;
  } cases[] = {
      {keys::kUp, true, false, false},    {"8", true, false, false},
      {keys::kDown, false, true, false},  {"2", false, true, false},
      {keys::kEsc, false, false, true},   {"q", false, false, true},
      {"Q", false, false, true},          {"H", false, false, false},  // the scan code alone
      {keys::kLeft, false, false, false}, {keys::kEnter, false, false, false},
      {"88", false, false, false},        {"", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    EXPECT_EQ(IsUp(c.key), c.up);
    EXPECT_EQ(IsDown(c.key), c.down);
    EXPECT_EQ(IsExitKey(c.key), c.exit);
  }
}

TEST(NumberEntries, TwoCharacterGroupsFromTheStart) {
  EXPECT_EQ(NumberEntry(7), " 7");
  EXPECT_EQ(NumberEntry(42), "42");
  EXPECT_EQ(NumberEntry(80), "80");
  // Entry i starts at character 2 * i, counting from 0, so entry 1 is the " 5" at characters 2 and
  // 3. The padding blank of a one-digit number keeps later entries aligned.
  const std::string picks = "10 542 7";  // 10, 5, 42, 7
  EXPECT_EQ(EntryCount(picks), 4u);
  EXPECT_EQ(EntryAt(picks, 1), " 5");
  EXPECT_EQ(EntryAt(picks, 3), " 7");
  const struct {
    std::string entry;
    bool held;
  } cases[] = {{"10", true},  {" 5", true},  {"42", true},
               {" 7", true},  {"0 ", false},  // straddles the groups "10" and " 5"
               {"54", false},                 // straddles " 5" and "42"
               {" 1", false}, {"70", false}};
  // A plain substring search would fail here: "54" does occur, at character 3, but only even
  // positions start an entry.
  for (const auto& c : cases) EXPECT_EQ(HasEntry(picks, c.entry), c.held) << '"' << c.entry << '"';
  EXPECT_FALSE(HasEntry("", " 7"));
}

// The fake clock stands still while numbers are drawn, so every candidate is
// reseeded with the same time of day.
TEST(NumberEntries, DrawNewNumberFillsTheBoardWithoutARepeat) {
  for (std::uint64_t seed : {1u, 20261223u}) {
    SCOPED_TRACE(seed);
    testing::FakePlatform platform;
    platform.set_entropy(seed);
    Console console(platform);
    std::string entries;
    std::set<int> drawn;
    // The loop draws as many numbers as exist, so the last call has a single free one left to
    // find.
    for (int i = 0; i < kHighestNumber; ++i) {
      // Copied because DrawNewNumber appends to entries itself; the last check below wants exactly
      // one new entry at the end and the earlier ones unchanged.
      const std::string before = entries;
      const int n = DrawNewNumber(console, entries);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, kHighestNumber);
      ASSERT_TRUE(drawn.insert(n).second) << n << " drawn twice";
      ASSERT_EQ(entries, before + NumberEntry(n));
    }
  }
}

// A console, its fake platform and a log of the keys the prompt did not take as an answer. The
// platform is declared before the console that is built from it.
struct Prompt {
  explicit Prompt(LocalTime start = LocalTime{1994, 12, 21, 9, 5, 0, 0}) : platform(start) {}
  testing::FakePlatform platform;
  Console console{platform};
  std::vector<std::string> others;

  Answer Ask() {
    return AskYesNo(console, [this](const std::string& key) { others.push_back(key); });
  }
  // These 21 cells hold the 18 characters of "12-21-1994 9:05 AM" and three blanks after it.
  std::string ClockRow() const { return testing::RowText(console.screen(), 3, 29, 49); }
};

TEST(YesNoPrompt, AnswersOnYOrNAndHandsEveryOtherKeyOn) {
  const std::vector<std::string> refused = {"x", keys::kUp,    "8",        keys::kDown,
                                            "2", keys::kEnter, keys::kEsc, "F"};
  const struct {
    std::string key;
    Answer answer;
  } cases[] = {{"Y", Answer::kYes}, {"y", Answer::kYes}, {"N", Answer::kNo}, {"n", Answer::kNo}};
  for (const auto& c : cases) {
    Prompt prompt;
    // The answer is queued last, so the refused keys have to pass through the handler first, Esc
    // among them: it does not leave the prompt.
    prompt.platform.PressKeys(refused);
    prompt.platform.PressKey(c.key);
    EXPECT_EQ(prompt.Ask(), c.answer) << c.key;
    // Comparing whole lists also checks the order, and that the answer itself is not handed on.
    EXPECT_EQ(prompt.others, refused) << c.key;
    EXPECT_EQ(prompt.platform.keys_left(), 0u);
  }
}

// The count starts with the call and again after every key that does not answer.
TEST(YesNoPrompt, TheClockLineIsWrittenOnceMoreThanFiveSecondsPassWithoutAKey) {
  // Times count from the start of the prompt, not from the previous key. With the other key at
  // 4.0, an answer at 8.9 comes 4.9 s after it and one at 9.1 comes 5.1 s after it.
  const struct {
    const char* what;
    double other_at;  // a key that does not answer, or none (< 0)
    double answer_at;
    bool written;
  } cases[] = {
      {"an answer 4.9 s in", -1, 4.9, false},
      {"an answer 5.1 s in", -1, 5.1, true},
      {"another key 4 s in restarts the count", 4.0, 8.9, false},
      {"and 5 s after it the line is written", 4.0, 9.1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt prompt;
    if (c.other_at >= 0) prompt.platform.PressKey("x", c.other_at);
    prompt.platform.PressKey("n", c.answer_at);
    EXPECT_EQ(prompt.Ask(), Answer::kNo);
    if (c.written) {
      EXPECT_EQ(prompt.ClockRow(), "12-21-1994 9:05 AM   ");
      // The three trailing blanks have the clock's colours too, so they are written as part of the
      // line.
      EXPECT_EQ(testing::ForegroundRow(prompt.console.screen(), 3, 29, 49), std::string(21, 'B'));
      EXPECT_EQ(testing::BackgroundRow(prompt.console.screen(), 3, 29, 49), std::string(21, '1'));
      EXPECT_EQ(prompt.console.foreground(), 15);
      EXPECT_EQ(prompt.console.background(), 1);
    } else {
      EXPECT_EQ(prompt.ClockRow(), std::string(21, ' '));
      // Still the 7 from before the call; writing the clock line would have left 15.
      EXPECT_EQ(prompt.console.foreground(), 7);
    }
  }
}

// Its first poll takes 6 seconds (a busy machine) and brings the answer.
class SlowFirstPoll : public testing::FakePlatform {
 public:
  std::string ReadKey() override {
    if (!slowed_) {
      slowed_ = true;
      // Advancing before the key is fetched makes one poll both pass the five seconds and return
      // the answer. The flag limits this to the first poll.
      Advance(6);
    }
    return FakePlatform::ReadKey();
  }

 private:
  bool slowed_ = false;
};

TEST(YesNoPrompt, TheRefreshRunsAfterThePollThatBringsTheAnswer) {
  SlowFirstPoll platform;
  Console console(platform);
  platform.PressKey("y");
  EXPECT_EQ(AskYesNo(console, [](const std::string&) {}), Answer::kYes);
  // A prompt that returned as soon as it saw the key would leave this row blank. The range is one
  // column wider than ClockRow's because "12:00" is one character longer than "9:05".
  EXPECT_EQ(testing::RowText(console.screen(), 3, 29, 50), "12-21-1994 12:00 AM   ");
}

}  // namespace
}  // namespace pickadoro
