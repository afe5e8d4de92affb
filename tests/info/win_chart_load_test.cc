// The chart file's item rules, LoadWinChart's joining and bounds, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/text_file.h"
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

// Checks the reading of the win chart from bytes to lines: how TextFile cuts bytes into items, how
// LoadWinChart joins the items into one string, how ChartLine cuts that string into rows of 53,
// and what happens when the file can't be read. Items drives TextFile directly through Trickle;
// the other loading tests put a wc.dat on a FakePlatform and go through LoadWinChart. A failed
// load shows its message, takes a key and ends in ProgramExit, so those tests must script a key
// first or they end in OutOfScript.
constexpr const char* kPastEnd = "<read past end>";

// Hands the bytes over at most `chunk` at a time, as a pipe or a slow file system may.
class Trickle final : public FileBytes {
 public:
  // A chunk must be at least 1; with 0 no byte would ever be handed over.
  Trickle(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(std::span<unsigned char> into) override {
    // The smaller of the two sizes is needed because first() may not ask for more than the span
    // holds.
    return bytes_.Read(into.first(std::min(into.size(), chunk_)));
  }
  // Passed on unchanged, so cutting the reads short never looks like a failure of the file.
  FileProblem problem() const override { return bytes_.problem(); }

 private:
  BytesInMemory bytes_;
  std::size_t chunk_;
};

// Every item of the bytes (each cut to 53 characters), or kPastEnd for a read that failed.
std::vector<std::string> Items(const std::string& bytes, std::size_t chunk) {
  Trickle source(bytes, chunk);
  TextFile file(source);
  std::vector<std::string> items;
  std::string item;
  // AtEnd is asked before each item, so an empty file gives no items at all. Blanks after the last
  // line are not yet the end: the loop goes in, ReadItem finds no item, and kPastEnd is recorded.
  while (!file.AtEnd()) {
    if (!file.ReadItem(item, kChartLineLength)) {
      items.push_back(kPastEnd);
      break;
    }
    items.push_back(item);
  }
  return items;
}

TEST(ChartItems, FollowTheItemRules) {
  using namespace std::string_literals;
  // Fifty characters leave room for three more before the cut at 53. With six blanks and a z after
  // them, three blanks are kept; with the blanks alone they are trailing ones and all go.
  const std::string a50(50, 'a');
  const struct {
    // A std::string, so that a zero byte can stand inside it. The case with zero bytes needs the s
    // suffix, since a plain literal would end at the first one.
    std::string bytes;
    // Quotes decide most cases: inside them commas and line ends belong to the item, outside them
    // a comma or a carriage return ends it and a line feed is dropped. An empty line still counts
    // as an empty item.
    std::vector<std::string> items;
  } cases[] = {
      {"\"a, b\"\r\n\"c\"\r\n", {"a, b", "c"}},
      {"\"one\r\ntwo,\"\r\n", {"one\r\ntwo,"}},
      {"\"a\"   ,b\r\n", {"a", "b"}},
      {"\"a\"  b\r\n", {"a", "b"}},
      {"  \t ab c  ,  d\r\n", {"ab c", "d"}},
      {"a,b,c\r\n", {"a", "b", "c"}},
      {"\t\n\tab\ncd \n \r\n", {"abcd"}},
      {"ab\ncd\r\nx\r\n", {"abcd", "x"}},
      {"a\rb\r\n", {"a", "b"}},
      {"ab\n\rcd\r\n", {"abcd"}},
      {"\"a\n\rb\"\r\n", {"a\nb"}},
      {"\"a\"\r\n\r\n", {"a", ""}},
      {"\r\n\"a\"\r\n", {"", "a"}},
      {"a\0b\r\n\"c\0d\"\r\n\0"s, {"ab", "cd"}},
      {"\"a\"\r\n\x1a\"b\"\r\n", {"a"}},
      {"\"" + std::string(60, 'x') + "\"\r\n", {std::string(53, 'x')}},
      {a50 + "      z\r\n", {a50 + "   "}},
      {a50 + "      \r\n", {a50}},
      {"\"a\"\r\n   ", {"a", kPastEnd}},
      {"\"a\"\r\n  \x1a", {"a", kPastEnd}},
      {"\"a\"\r\n\"bc", {"a", "bc"}},
      {"\"a\"\r\nbc  ", {"a", "bc"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // Whole blocks, and one byte a read: where a block ends changes nothing.
    for (const std::size_t chunk : {TextFile::kBlockSize, std::size_t{1}}) {
      EXPECT_EQ(Items(c.bytes, chunk), c.items)
          << ::testing::PrintToString(c.bytes) << ", " << chunk << " bytes a read";
    }
  }
}

// Gives each test a fresh platform and console, in this order because console refers to platform.
struct ChartFile : ::testing::Test {
  FakePlatform platform;
  Console console{platform};
};

TEST(ChartLines, ShowCode13AsABlankSoALineKeepsToItsRow) {
  const std::string chart = std::string(50, 'a') + "\r\nb" + "c\r";
  EXPECT_EQ(ChartLine(chart, 0), std::string(50, 'a') + " \nb");
  EXPECT_EQ(ChartLine(chart, 1), "c ");
}

using LoadWinChartTest = ChartFile;

TEST_F(LoadWinChartTest, JoinsTheFirst53CharactersOfEveryItem) {
  // Items are joined without padding, so chart lines need not match file lines. Here 5 + 53 + 3 =
  // 61 characters make one full line and one of 8.
  platform.PutFile("wc.dat", QuotedLines({"short", std::string(53, 'b') + "cut", "c"}) + "d,e\r\n");
  std::string chart;
  LoadWinChart(console, chart);
  EXPECT_EQ(chart, "short" + std::string(53, 'b') + "cde");
  EXPECT_EQ(ChartLine(chart, 0), "short" + std::string(48, 'b'));
  EXPECT_EQ(ChartLine(chart, 1), "bbbbbcde");
  EXPECT_EQ(ChartLine(chart, 2), "");
}

TEST_F(LoadWinChartTest, ACode26EndsTheFileSoWhatFollowsItIsNeverAskedFor) {
  // Were the rest read, the file would go on past the platform's bound.
  platform.PutFile("wc.dat", QuotedLines({"a"}) + "\x1a" + QuotedLines({"b"}),
                   FileProblem::kTooLarge);
  std::string chart;
  LoadWinChart(console, chart);
  EXPECT_EQ(chart, "a");
}

TEST_F(LoadWinChartTest, KeepsLines0To119ButReadsToTheEnd) {
  std::vector<std::string> lines;
  lines.reserve(300);
  for (int i = 0; i < 300; ++i) lines.push_back(std::string(53, static_cast<char>('A' + i % 26)));
  platform.PutFile("wc.dat", QuotedLines(lines));
  std::string chart;
  LoadWinChart(console, chart);
  ASSERT_EQ(chart.size(), 120u * 53);
  EXPECT_EQ(ChartLine(chart, 119), lines[119]);

  platform.PutFile("wc.dat", QuotedLines(lines) + "  ");
  // For the wait after the failure message; without it OutOfScript would come in place of
  // ProgramExit.
  platform.PressKey("x");
  chart.clear();
  try {
    LoadWinChart(console, chart);
    FAIL() << "a read past the end must end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_NE(exit.status, 0);
  }
}

TEST(LoadWinChartFailure, AFailureShowsTwoLinesWaitsForOneKeyAndEndsTheProgram) {
  const std::string here = "/home/player";
  const struct {
    std::optional<std::string> bytes;  // none: no file at all
    FileProblem problem;               // on opening the file, or where its bytes end
    std::string message;
    std::string report;  // for standard error: the file and the failure, and where it was
                         // looked for when it was not found
  } cases[] = {
      {std::nullopt, FileProblem::kNone, "File not found",
       "wc.dat: File not found (looked in /home/player and /usr/share/pickadoro)"},
      {QuotedLines({"a"}) + " \x1a", FileProblem::kNone, "Input past end",
       here + "/wc.dat: Input past end"},
      {"\"", FileProblem::kTooLarge, "File too large", here + "/wc.dat: File too large"},
      {"\"a", FileProblem::kReadError, "File read error", here + "/wc.dat: File read error"},
      // A file cut short says why before it counts as read past its end.
      {QuotedLines({"a"}) + "  ", FileProblem::kReadError, "File read error",
       here + "/wc.dat: File read error"},
      {"", FileProblem::kNotReadable, "File not readable", here + "/wc.dat: File not readable"},
      {"", FileProblem::kTooManyLinks, "Too many links", here + "/wc.dat: Too many links"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    Console console(platform);
    platform.set_folders({here, "/usr/share/pickadoro"});
    // These two fail on opening, so no bytes are put. The other problems come where the bytes end,
    // and the case without bytes leaves the file out.
    if (c.problem == FileProblem::kNotReadable || c.problem == FileProblem::kTooManyLinks) {
      platform.PutFileProblem("wc.dat", c.problem);
    } else if (c.bytes) {
      platform.PutFile("wc.dat", *c.bytes, c.problem);
    }
    // Puts the cursor in the middle of a row, to show that the message starts on a row of its own
    // and leaves the text before it alone.
    console.MoveCursor(3, 10);
    console.WriteText("here");
    platform.PressKey("x", 2);
    platform.PressKey("y", 3);
    std::string chart;
    // Stays 0 if no ProgramExit comes, and the check below then fails.
    int status = 0;
    std::string report;
    try {
      LoadWinChart(console, chart);
    } catch (const ProgramExit& exit) {
      status = exit.status;
      report = exit.report;
    }
    EXPECT_NE(status, 0) << c.message;
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(RowText(console.screen(), 3, 10, 13), "here");
    EXPECT_EQ(RowText(console.screen(), 4, 1, 40),
              c.message + std::string(40 - c.message.size(), ' '));
    EXPECT_EQ(RowText(console.screen(), 5, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(platform.keys_left(), 1u) << "exactly one key is taken";
  }
}

TEST_F(LoadWinChartTest, AFailureWaitsForItsKey) {
  // No file and no key are given: the load fails, waits for a key, and the script runs out there
  // instead of the program ending.
  EXPECT_THROW(
      {
        std::string chart;
        LoadWinChart(console, chart);
      },
      OutOfScript);
}

}  // namespace
}  // namespace pickadoro
