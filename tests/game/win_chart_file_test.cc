// The shipped wc.dat: its shape, and every figure in it against the payout table and exact odds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "game/payout_table.h"
#include "info/win_chart.h"
#include "support/fake_platform.h"
#include "support/files.h"

namespace pickadoro {
namespace {

// 64 bits are too few: the last step of Choose(80, 20) multiplies to about 7e19 before it divides,
// and the return sums are larger still.
__extension__ typedef unsigned __int128 Wide;

// Goes up from this source file through tests/game and tests to the project root, so the test does
// not depend on the working directory.
const std::filesystem::path kDataFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";

// Indexed directly by spot count; entry 0 is only a filler.
constexpr int kFirstLine[kMaxSpots + 1] = {0,  2,  6,  10, 15, 21, 27, 34,
                                           41, 48, 56, 65, 74, 84, 95, 107};

Wide Choose(int n, int k) {
  Wide result = 1;
  // Multiplying before dividing keeps each division exact, because every step gives a whole
  // binomial coefficient. Choose(5, 2) goes 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
  for (int i = 1; i <= k; ++i) result = result * Wide(n - k + i) / Wide(i);
  return result;
}

// Draws of 20 from 80 that catch exactly k of n picked numbers.
Wide Ways(int n, int k) { return Choose(n, k) * Choose(80 - n, 20 - k); }

// Wide is unsigned, so the smaller value must be subtracted from the larger or the result would
// wrap.
Wide Distance(Wide a, Wide b) { return a > b ? a - b : b - a; }

// "12,345" or "16.63" as a whole count of its last digit's unit, and that unit's scale.
struct Figure {
  Wide units = 0;
  Wide scale = 1;
};
// Commas and the point are skipped, and each digit after the point multiplies the scale by ten:
// "16.63" gives 1663 units at scale 100, "12,345" gives 12345 at scale 1.
Figure ParseFigure(const std::string& text) {
  Figure figure;
  bool after_point = false;
  for (char c : text) {
    if (c == '.') after_point = true;
    if (c < '0' || c > '9') continue;
    figure.units = figure.units * 10 + Wide(c - '0');
    if (after_point) figure.scale *= 10;
  }
  return figure;
}

// The figure is exact numerator / denominator rounded to its last printed digit.
bool RoundsTo(const Figure& printed, Wide numerator, Wide denominator) {
  // Tests for an error of at most half a unit in whole numbers, with both sides multiplied out.
  // For 2/3, "0.67" gives 2 * |201 - 200| = 2, within 3, but "0.66" gives 4 and fails. An exact
  // half may round either way.
  return 2 * Distance(printed.units * denominator, printed.scale * numerator) <= denominator;
}

std::vector<std::string> ReadItems(const std::filesystem::path& path) {
  BytesInMemory bytes(testing::ReadAll(path));
  TextFile file(bytes);
  std::vector<std::string> items;
  std::string item;
  while (!file.AtEnd() && file.ReadItem(item, 1000)) items.push_back(item);
  EXPECT_TRUE(file.AtEnd());
  return items;
}

TEST(WinChartFile, IsOneQuotedLineOf53CharactersPerChartLine) {
  const std::string bytes = testing::ReadAll(kDataFolder / "wc.dat");
  // Each line takes 57 bytes: two quotes, 53 characters, a carriage return and a line feed.
  ASSERT_EQ(bytes.size(), 120u * (53 + 4));
  for (std::size_t line = 0; line < 120; ++line) {
    const std::string text = bytes.substr(line * 57, 57);
    EXPECT_EQ(text.front(), '"') << line;
    EXPECT_EQ(text.substr(54), "\"\r\n") << line;
  }

  const std::vector<std::string> items = ReadItems(kDataFolder / "wc.dat");
  ASSERT_EQ(items.size(), 120u);
  std::string joined;
  for (const std::string& item : items) {
    EXPECT_EQ(item.size(), 53u) << item;
    joined += item;
  }

  testing::FakePlatform platform;
  Console console(platform);
  // The same bytes go in through the fake platform, so the game's own loader must give the 120
  // items joined with nothing between them.
  platform.PutFile("wc.dat", testing::ReadAll(kDataFolder / "wc.dat"));
  std::string chart;
  LoadWinChart(console, chart);
  EXPECT_EQ(chart, joined);
}

TEST(WinChartFile, SectionsSetOutThePayoutTableTheOddsAndTheReturn) {
  const std::vector<std::string> lines = ReadItems(kDataFolder / "wc.dat");
  ASSERT_EQ(lines.size(), 120u);
  const Wide all = Choose(80, 20);
  const std::regex row(R"( *(\d+) +\$([\d,]+) +\$([\d,]+) +\$([\d,]+) +1 in ([\d,.]+))");
  const std::regex back(R"(.*\$1 +([\d.]+)% +\$5 +([\d.]+)% +\$10 +([\d.]+)% *)");
  const int stakes[3] = {1, 5, 10};

  for (int s = 1; s <= kMaxSpots; ++s) {
    SCOPED_TRACE(std::to_string(s) + " spots");
    const int first = kFirstLine[s];
    const int next = s < kMaxSpots ? kFirstLine[s + 1] : 120;
    const int fewest = FewestPayingCatch(s);
    ASSERT_EQ(next - first, s - fewest + 1 + 3);
    // The blank before the number keeps 5 from matching inside "15 SPOT".
    EXPECT_NE(lines[first].find(" " + std::to_string(s) + " SPOT"), std::string::npos)
        << lines[first];
    EXPECT_NE(lines[first + 1].find("Catch"), std::string::npos) << lines[first + 1];

    for (int k = fewest; k <= s; ++k) {
      const std::string& line = lines[first + 2 + k - fewest];
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, row)) << line;
      EXPECT_EQ(std::stoi(m[1]), k) << line;
      for (int i = 0; i < 3; ++i) {
        const Figure amount = ParseFigure(m[2 + i]);
        EXPECT_EQ(static_cast<double>(amount.units), WinAmount(s, k, stakes[i])) << line;
      }
      // The odds are "1 in x", where x is all draws divided by those that catch exactly k.
      EXPECT_TRUE(RoundsTo(ParseFigure(m[5]), all, Ways(s, k))) << line;
    }

    const std::string& closing = lines[next - 1];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(closing, m, back)) << closing;
    for (int i = 0; i < 3; ++i) {
      Wide paid = 0;
      for (int k = 0; k <= s; ++k) {
        paid += Wide(static_cast<std::uint64_t>(WinAmount(s, k, stakes[i]))) * Ways(s, k);
      }
      // The return in percent is the payout summed over all draws, times 100, divided by the stake
      // times the number of draws. It stays a fraction of whole numbers, so no floating-point
      // error can blur the last printed digit.
      EXPECT_TRUE(RoundsTo(ParseFigure(m[1 + i]), 100 * paid, Wide(stakes[i]) * all)) << closing;
    }
  }
}

}  // namespace
}  // namespace pickadoro
