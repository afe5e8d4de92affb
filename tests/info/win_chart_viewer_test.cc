// The win chart viewer: its key table at the top, in the middle and at the end, and a new reading
// on every visit. Its pages as pictures are with the menu's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "info/win_chart.h"
#include "support/fake_platform.h"
#include "support/files.h"
#include "support/pictures.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;
using testing::OutOfScript;
using testing::QuotedLines;
using testing::RowText;

// Only the first note of the phrase is matched, with ==, so one refused key counts once however
// many notes follow it.
constexpr double kErrorToneFirst = 880;  // "O3l20af" starts on octave 3 A

std::string FixtureLine(int k) {
  char text[64];
  std::snprintf(text, sizeof text, "chart line %03d", k);
  std::string line = text;
  // The subtraction is unsigned, so the text before the dots must not be longer than 53.
  return line + std::string(53 - line.size(), '.');
}

int ErrorTones(const FakePlatform& platform) {
  int count = 0;
  for (const auto& tone : platform.tones()) count += tone.frequency == kErrorToneFirst;
  return count;
}

std::vector<std::string> FixtureLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) lines.push_back(FixtureLine(k));
  return lines;
}

// The console keeps working on the platform, so the platform has to be declared, and thereby
// built, first. The tests that loop over cases build a fresh pair for each round instead, so tones
// and files can't carry over.
struct Viewer : ::testing::Test {
  FakePlatform platform;
  Console console{platform};

  // The viewer until it returns (true) or the keys run out (false).
  bool Run() {
    console.SetViewport(1, 25);  // as the menu leaves it
    try {
      ShowWinChart(console);
      return true;
    } catch (const OutOfScript&) {
      return false;
    }
  }
};

TEST_F(Viewer, KeyTable) {
  // With 120 items and 14 rows to a page, view tops run from 0 to 120 - 14 = 106. Down is refused
  // at 106 and Up at 0, each with one error tone. The hints come last in the cases that end with
  // the view at 0, whether by a refused key or by Up from 1.
  const struct {
    std::string key;
    // At most 106, since a further Down would add an error tone of its own to the count.
    int start;  // view top reached with Down before the key
    int view_top;
    int error_tones;
    bool hints_last;  // the hints were drawn after the page
  } cases[] = {
      {keys::kUp, 0, 0, 1, true},      {"8", 0, 0, 1, true},
      {keys::kDown, 0, 1, 0, false},   {"2", 0, 1, 0, false},
      {keys::kLeft, 0, 0, 1, true},    {keys::kEnter, 0, 0, 1, true},
      {keys::kUp, 1, 0, 0, true},      {"8", 1, 0, 0, true},
      {keys::kUp, 2, 1, 0, false},     {keys::kUp, 50, 49, 0, false},
      {keys::kDown, 50, 51, 0, false}, {keys::kRight, 50, 50, 1, false},
      {"x", 50, 50, 1, false},         {keys::kDown, 105, 106, 0, false},
      {"2", 105, 106, 0, false},       {keys::kDown, 106, 106, 1, false},
      {"2", 106, 106, 1, false},       {keys::kRight, 106, 106, 1, false},
      {"x", 106, 106, 1, false},       {keys::kUp, 106, 105, 0, false},
      {"8", 106, 105, 0, false},
  };
  const std::string chart = QuotedLines(FixtureLines(120));
  for (const auto& c : cases) {
    SCOPED_TRACE("view top " + std::to_string(c.start) + ", key " +
                 ::testing::PrintToString(c.key));
    FakePlatform fresh;
    Console viewer(fresh);
    fresh.PutFile("wc.dat", chart);
    std::vector<std::string> keys(static_cast<std::size_t>(c.start), keys::kDown);
    keys.push_back(c.key);
    fresh.PressKeys(keys);
    viewer.SetViewport(1, 25);
    // None of these keys leaves the viewer, so it asks for one more key and the end of the script
    // throws. A viewer that returned would fail here.
    EXPECT_THROW(ShowWinChart(viewer), OutOfScript);
    EXPECT_EQ(ErrorTones(fresh), c.error_tones);
    EXPECT_EQ(RowText(viewer.screen(), 6, 15, 67), FixtureLine(c.view_top));
    // Row 19 is 13 below row 6, so the two checks pin both ends of the page. At view top 106 it
    // holds item 119, the last.
    EXPECT_EQ(RowText(viewer.screen(), 19, 15, 67), FixtureLine(c.view_top + 13));
    EXPECT_EQ(viewer.cursor_row(), c.hints_last ? 24 : 20);
    EXPECT_EQ(viewer.cursor_col(), c.hints_last ? 1 : 15);
    EXPECT_EQ(viewer.foreground(), 15);
    EXPECT_EQ(viewer.background(), 11);
  }
}

// Leaving means that ShowWinChart returns: if it went on asking for keys, OutOfScript would escape
// and fail the test. The starts are the two ends, 0 and 106, and the 106 Downs must be silent too.
TEST_F(Viewer, EscQAndShiftQLeaveFromAnyPlace) {
  const std::string chart = QuotedLines(FixtureLines(120));
  for (const std::string& key : {keys::kEsc, std::string("q"), std::string("Q")}) {
    for (int start : {0, 106}) {
      FakePlatform fresh;
      Console viewer(fresh);
      fresh.PutFile("wc.dat", chart);
      std::vector<std::string> keys(static_cast<std::size_t>(start), keys::kDown);
      keys.push_back(key);
      fresh.PressKeys(keys);
      ShowWinChart(viewer);
      EXPECT_TRUE(fresh.tones().empty());
    }
  }
}

// Both visits share one platform and console while the file changes between them, so a chart kept
// from the first visit would show up here. "second visit" has 12 characters, hence columns 15 to
// 26.
TEST_F(Viewer, ReadsTheFileAgainOnEveryVisit) {
  platform.PutFile("wc.dat", QuotedLines({"first visit"}));
  platform.PressKey("q");
  EXPECT_TRUE(Run());
  platform.PutFile("wc.dat", QuotedLines({"second visit"}));
  platform.PressKey("q");
  EXPECT_TRUE(Run());
  EXPECT_EQ(RowText(console.screen(), 6, 15, 26), "second visit");
}

}  // namespace
}  // namespace pickadoro
