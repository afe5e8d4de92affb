// The text rules of the screen model: line ends, scrolling, the state past column 80.
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;
using testing::RowText;

// Runs a Console against a fake platform and checks what it leaves behind: cells on the screen,
// the cursor, polled keys, clock texts and random numbers. The fixture gives each test a fresh
// pair. Text is written through the console and read back from its screen, while the platform
// supplies the keys, time and entropy and counts the presents. Cursor positions after a single
// write are checked from a table, and the other tests each walk through one sequence of calls.
class ConsoleTest : public ::testing::Test {
 protected:
  // Declared before console_, which is constructed from it: members are built in this order and
  // destroyed in reverse.
  FakePlatform platform_;
  Console console_{platform_};
};

struct CursorCase {
  const char* name;
  int row, col;  // where the write starts
  std::string text;
  LineEnd end;
  int want_row, want_col;  // cursor afterwards (81 = past the row's end)
  // Differs from want_row only when the column is 81 above the bottom row: three characters from
  // column 78 leave the cursor at row 5, column 81, yet row 6 is reported. On row 25 it stays 25.
  int want_cursor_row;     // what CursorRow() reports
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorRules : public ConsoleTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorRules, CursorAfterWrite) {
  const CursorCase& c = GetParam();
  console_.SetViewport(1, 25);
  console_.MoveCursor(c.row, c.col);
  console_.WriteText(c.text, c.end);
  EXPECT_EQ(console_.cursor_row(), c.want_row);
  EXPECT_EQ(console_.cursor_col(), c.want_col);
  EXPECT_EQ(console_.CursorRow(), c.want_cursor_row);
}

// Text that does not fit the rest of a row moves down whole, so "abc" from column 79 ends at
// column 4 of row 6. From column 1 it is split instead: of 85 characters 80 fill row 5 and 5 go on
// row 6, leaving column 6. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Writes, CursorRules,
    ::testing::Values(
        CursorCase{"StaysAfterText", 5, 10, "abc", LineEnd::kNo, 5, 13, 5},
        CursorCase{"LineEndGoesToNextRow", 5, 10, "abc", LineEnd::kYes, 6, 1, 6},
        CursorCase{"EndsInColumn80", 5, 78, "abc", LineEnd::kNo, 5, 81, 6},
        CursorCase{"LineEndPastColumn80MovesOneRow", 5, 78, "abc", LineEnd::kYes, 6, 1, 6},
        CursorCase{"TooLongStartsOnNextRow", 5, 79, "abc", LineEnd::kNo, 6, 4, 6},
        CursorCase{"TooLongFromColumn1Wraps", 5, 1, std::string(85, 'x'), LineEnd::kNo, 6, 6, 6},
        CursorCase{"CarriageReturnIsALineEnd", 5, 10, "ab\rcd", LineEnd::kNo, 6, 3, 6},
        CursorCase{"PastColumn80OnBottomRow", 25, 80, "x", LineEnd::kNo, 25, 81, 25},
        CursorCase{"EmptyTextWithLineEnd", 7, 30, "", LineEnd::kYes, 8, 1, 8}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(ConsoleTest, TextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  console_.SetViewport(1, 25);
  console_.MoveCursor(3, 79);
  console_.WriteText("abc");
  EXPECT_EQ(RowText(console_.screen(), 3, 79, 80), "  ");
  EXPECT_EQ(RowText(console_.screen(), 4, 1, 3), "abc");
}

TEST_F(ConsoleTest, LineEndOnTheViewportBottomScrollsOnlyTheViewport) {
  console_.SetViewport(1, 25);
  console_.MoveCursor(25, 1);
  console_.WriteText("row 25");
  console_.SetViewport(3, 5);
  for (int r = 3; r <= 5; ++r) {
    console_.MoveCursor(r, 1);
    console_.WriteText("row " + std::to_string(r));
  }
  // Set after the rows are written, so the blank row's colours can only come from the scroll.
  console_.SetColors(4, 2);
  console_.MoveCursor(5, 10);
  console_.WriteText("", LineEnd::kYes);
  EXPECT_EQ(RowText(console_.screen(), 3, 1, 5), "row 4");
  EXPECT_EQ(RowText(console_.screen(), 4, 1, 5), "row 5");
  EXPECT_EQ(RowText(console_.screen(), 5, 1, 5), "     ");
  EXPECT_EQ(console_.screen().at(5, 1), (Cell{' ', 4, 2}));  // blank in the current colours
  EXPECT_EQ(RowText(console_.screen(), 25, 1, 6), "row 25");
  EXPECT_EQ(console_.cursor_row(), 5);
}

TEST_F(ConsoleTest, ClearScreenBeforeTheFirstViewportKeepsRow25) {
  console_.SetViewport(1, 25);
  console_.MoveCursor(25, 1);
  console_.WriteText("kept");
  console_.SetViewport(1, 24);
  console_.SetColors(7, 1);
  console_.ClearScreen();
  EXPECT_EQ(RowText(console_.screen(), 25, 1, 4), "kept");
  EXPECT_EQ(console_.screen().at(24, 80), (Cell{' ', 7, 1}));
  EXPECT_EQ(console_.cursor_row(), 1);
}

TEST_F(ConsoleTest, ColoursAreKeptUntilChangedAndEveryCodeIsAGlyph) {
  console_.SetColors(28, 7);
  console_.MoveCursor(2, 1);
  // The explicit length keeps the trailing NUL, which takes a cell and shows as a blank; without
  // it the "a" would land in column 4.
  console_.WriteText(std::string("\x18\x19\xC9\0", 4));
  console_.SetColors(kKeep, 1);
  console_.WriteText("a");
  EXPECT_EQ(RowText(console_.screen(), 2, 1, 5), "↑↓╔ a");
  EXPECT_EQ(console_.screen().at(2, 1), (Cell{0x18, 28, 7}));
  EXPECT_EQ(console_.screen().at(2, 5), (Cell{'a', 28, 1}));
}

TEST_F(ConsoleTest, WriteNumberUsesTheNumberFormat) {
  console_.MoveCursor(1, 1);
  console_.WriteNumber(500);
  console_.WriteNumber(-5);
  console_.WriteNumber(50000);
  // A number takes a leading blank or a minus sign, and a trailing blank: 5 + 3 + 7 columns, then
  // one untouched cell.
  EXPECT_EQ(RowText(console_.screen(), 1, 1, 16), " 500 -5  50000  ");
}

TEST_F(ConsoleTest, PresentsOnlyWhenThePollFindsNoKeyAndSomethingChanged) {
  platform_.PressKey("a");
  console_.WriteText("x");
  EXPECT_EQ(console_.PollKey(), "a");
  EXPECT_EQ(platform_.presents(), 0);
  platform_.PressKey("b", 1.0);
  // "b" is not due yet, so this poll comes back empty and presents the "x" still pending from
  // before.
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(platform_.presents(), 1);
  EXPECT_EQ(console_.PollKey(), "b");
  platform_.PressKey("c", 2.0);
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(platform_.presents(), 1);  // nothing changed since
}

// Hundredths of 49 round down and 50 round up, but 23:59:59.60 stays at 23:59:59 instead of
// becoming 24:00:00. TimeOfDay() keeps the fraction: 14 * 3600 + 5 * 60 + 7.49 = 50707.49.
TEST_F(ConsoleTest, ClockTextsRoundToTheSecondButNeverReachMidnight) {
  struct Case {
    LocalTime at;
    const char* date;
    const char* time;
    float time_of_day;
  } cases[] = {
      {{1994, 12, 21, 14, 5, 7, 49}, "12-21-1994", "14:05:07", 50707.49f},
      {{1994, 12, 21, 14, 5, 7, 50}, "12-21-1994", "14:05:08", 50707.50f},
      {{2026, 1, 2, 23, 59, 59, 60}, "01-02-2026", "23:59:59", 86399.60f},
      {{2026, 1, 2, 0, 0, 0, 0}, "01-02-2026", "00:00:00", 0.0f},
  };
  for (const Case& c : cases) {
    FakePlatform platform(c.at);
    Console console(platform);
    EXPECT_EQ(console.DateText(), c.date);
    EXPECT_EQ(console.TimeText(), c.time);
    EXPECT_FLOAT_EQ(console.TimeOfDay(), c.time_of_day);
  }
}

TEST_F(ConsoleTest, RandomFractionsStayInRangeAndDependOnTheSeed) {
  FakePlatform other_platform;
  other_platform.set_entropy(7);
  Console other(other_platform);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    console_.Reseed(123.45);
    // Both consoles get the same seed, so a difference can come only from the platforms' entropy.
    other.Reseed(123.45);
    double a = console_.RandomFraction();
    double b = other.RandomFraction();
    ASSERT_GE(a, 0.0);
    ASSERT_LT(a, 1.0);
    differs = differs || a != b;
  }
  EXPECT_TRUE(differs);
  // The same reseed twice in a row still moves on.
  console_.Reseed(5);
  double first = console_.RandomFraction();
  console_.Reseed(5);
  EXPECT_NE(console_.RandomFraction(), first);
}

TEST_F(ConsoleTest, FileFailureWritesTwoLinesWaitsForAKeyAndFails) {
  console_.SetViewport(1, 25);
  console_.MoveCursor(10, 5);
  console_.WriteText("abc");
  platform_.PressKey("x", 3.0);
  try {
    console_.FileFailure("File not found");
    // Reached only if no exception was thrown.
    FAIL() << "FileFailure returned";
  } catch (const ProgramExit& exit) {
    EXPECT_NE(exit.status, 0);
  }
  EXPECT_EQ(RowText(console_.screen(), 11, 1, 14), "File not found");
  EXPECT_EQ(RowText(console_.screen(), 12, 1, 31), "Hit any key to return to system");
  // The key was consumed and the clock reached its time, so the call did wait for it.
  EXPECT_EQ(platform_.keys_left(), 0u);
  EXPECT_GE(platform_.now(), 3.0);
}

}  // namespace
}  // namespace pickadoro
