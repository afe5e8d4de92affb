// The chart file's item rules, LoadWinChart's joining and bounds, the search path and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "info/win_chart.h"
#include "support/fake_platform.h"
#include "support/pictures.h"
#include "support/temp_folder.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;
using testing::OutOfScript;
using testing::QuotedLines;
using testing::RowText;
using testing::TempFolder;

constexpr const char* kPastEnd = "<read past end>";

// Every item of the bytes (each cut to 53 characters), or kPastEnd for a read that failed.
std::vector<std::string> Items(const std::string& bytes) {
  TempFolder folder;
  folder.Write("items", bytes);
  TextFile file;
  EXPECT_EQ(file.Open(folder.path() / "items"), TextFile::OpenResult::kOpened);
  std::vector<std::string> items;
  std::string item;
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
  const std::string a50(50, 'a');
  const struct {
    std::string bytes;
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
    EXPECT_EQ(Items(c.bytes), c.items) << ::testing::PrintToString(c.bytes);
  }
}

struct ChartFolder : ::testing::Test {
  FakePlatform platform;
  Console console{platform};
  TempFolder folder;

  void SetUp() override { console.SetFileSearchPath({folder.folder()}); }
};

TEST(ChartItems, ASignalEndsTheReadingBetweenTwoBlocksAndABoundEndsAGrowingFile) {
  TempFolder folder;
  folder.Write("items", std::string(std::size_t{1} << 20, 'a'));
  struct Ended {};
  int reads = 0;
  TextFile file([&reads] {
    if (++reads == 3) throw Ended{};
  });
  ASSERT_EQ(file.Open(folder.path() / "items"), TextFile::OpenResult::kOpened);
  std::string item;
  EXPECT_THROW(file.ReadItem(item, 53), Ended);
  EXPECT_EQ(reads, 3);

  // Exactly at the bound the file is whole; one byte more and it is too large.
  for (const std::uintmax_t size : {TextFile::kMaxBytes, TextFile::kMaxBytes + 1}) {
    std::filesystem::resize_file(folder.path() / "items", size);
    TextFile bounded;
    ASSERT_EQ(bounded.Open(folder.path() / "items"), TextFile::OpenResult::kOpened);
    EXPECT_TRUE(bounded.ReadItem(item, 53));
    EXPECT_EQ(item, std::string(53, 'a'));
    EXPECT_TRUE(bounded.AtEnd());
    EXPECT_EQ(bounded.too_large(), size > TextFile::kMaxBytes) << size;
    EXPECT_FALSE(bounded.failed());
  }
}

TEST(ChartLines, ShowCode13AsABlankSoALineKeepsToItsRow) {
  const std::string chart = std::string(50, 'a') + "\r\nb" + "c\r";
  EXPECT_EQ(ChartLine(chart, 0), std::string(50, 'a') + " \nb");
  EXPECT_EQ(ChartLine(chart, 1), "c ");
}

using LoadWinChartTest = ChartFolder;

TEST_F(LoadWinChartTest, JoinsTheFirst53CharactersOfEveryItem) {
  folder.Write("wc.dat", QuotedLines({"short", std::string(53, 'b') + "cut", "c"}) + "d,e\r\n");
  std::string chart;
  LoadWinChart(console, chart);
  EXPECT_EQ(chart, "short" + std::string(53, 'b') + "cde");
  EXPECT_EQ(ChartLine(chart, 0), "short" + std::string(48, 'b'));
  EXPECT_EQ(ChartLine(chart, 1), "bbbbbcde");
  EXPECT_EQ(ChartLine(chart, 2), "");
}

TEST_F(LoadWinChartTest, KeepsLines0To119ButReadsToTheEnd) {
  std::vector<std::string> lines;
  lines.reserve(300);
  for (int i = 0; i < 300; ++i) lines.push_back(std::string(53, static_cast<char>('A' + i % 26)));
  folder.Write("wc.dat", QuotedLines(lines));
  std::string chart;
  LoadWinChart(console, chart);
  ASSERT_EQ(chart.size(), 120u * 53);
  EXPECT_EQ(ChartLine(chart, 119), lines[119]);

  folder.Write("wc.dat", QuotedLines(lines) + "  ");
  platform.PressKey("x");
  chart.clear();
  try {
    LoadWinChart(console, chart);
    FAIL() << "a read past the end must end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_NE(exit.status, 0);
  }
}

TEST_F(LoadWinChartTest, TakesTheFirstFolderWithAFileOfThatName) {
  TempFolder fifo, second, third;
  std::filesystem::create_directory(folder.path() / "wc.dat");
  // A pipe may never end, or hold the program in open(): passed over like a directory.
  ASSERT_EQ(mkfifo((fifo.path() / "wc.dat").c_str(), 0600), 0);
  second.Write("wc.dat", QuotedLines({"second"}));
  third.Write("wc.dat", QuotedLines({"third"}));
  console.SetFileSearchPath({folder.folder(), fifo.folder(), second.folder(), third.folder()});
  std::string chart;
  LoadWinChart(console, chart);
  EXPECT_EQ(chart, "second");
}

TEST(LoadWinChartFailure, AFailureShowsTwoLinesWaitsForOneKeyAndEndsTheProgram) {
  const struct {
    std::string bytes;    // empty: no file at all
    std::uintmax_t size;  // the file's size with zeros after the bytes; 0 for the bytes alone
    std::string message;
  } cases[] = {
      {"", 0, "File not found"},
      {QuotedLines({"a"}) + " \x1a", 0, "Input past end"},
      // Zeros are dropped, so this is one item that goes on past the bound.
      {"\"", TextFile::kMaxBytes + 1, "File too large"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    Console console(platform);
    TempFolder folder;
    console.SetFileSearchPath({folder.folder(), (folder.path() / "..").string()});
    if (!c.bytes.empty()) folder.Write("wc.dat", c.bytes);
    if (c.size != 0) std::filesystem::resize_file(folder.path() / "wc.dat", c.size);
    console.MoveCursor(3, 10);
    console.WriteText("here");
    platform.PressKey("x", 2);
    platform.PressKey("y", 3);
    std::string chart;
    int status = 0;
    std::string report;
    try {
      LoadWinChart(console, chart);
    } catch (const ProgramExit& exit) {
      status = exit.status;
      report = exit.report;
    }
    EXPECT_NE(status, 0) << c.message;
    // For standard error: the file, the failure, and where it was looked for when not found.
    const std::string parent = folder.path().parent_path().string();
    EXPECT_EQ(report, c.bytes.empty() ? "wc.dat: File not found (looked in " + folder.folder() +
                                            " and " + parent + ")"
                                      : (folder.path() / "wc.dat").string() + ": " + c.message);
    EXPECT_EQ(RowText(console.screen(), 3, 10, 13), "here");
    EXPECT_EQ(RowText(console.screen(), 4, 1, 40),
              c.message + std::string(40 - c.message.size(), ' '));
    EXPECT_EQ(RowText(console.screen(), 5, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(platform.keys_left(), 1u) << "exactly one key is taken";
  }
}

TEST_F(LoadWinChartTest, AFailureWaitsForItsKey) {
  EXPECT_THROW(
      {
        std::string chart;
        LoadWinChart(console, chart);
      },
      OutOfScript);
}

}  // namespace
}  // namespace pickadoro
