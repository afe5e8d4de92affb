// Fuzzes the chart file's item reader and LoadWinChart against a plain reading of the item rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "fuzz_platform.h"
#include "info/win_chart.h"

namespace {

using namespace pickadoro;

struct Items {
  std::vector<std::string> items;  // whole, not cut
  bool read_past_end = false;      // only blanks after the last item
};

// The item rules read on the whole file at once, with nothing kept between reads.
Items ReadItems(std::string_view bytes) {
  // Below the items: code 26 ends the file, code 0 goes, and so does a
  // carriage return right after a line feed.
  std::string s;
  int last = -1;
  for (unsigned char b : bytes) {
    if (b == 26) break;
    if (b == 0) continue;
    const bool after_line_feed = b == '\r' && last == '\n';
    last = b;
    if (!after_line_feed) s.push_back(static_cast<char>(b));
  }
  const std::size_t n = s.size();
  auto skip_line_end_or_comma = [&](std::size_t& i) {
    if (i < n && s[i] == ',') {
      ++i;
    } else if (i < n && s[i] == '\r') {
      ++i;
      if (i < n && s[i] == '\n') ++i;
    }
  };
  Items out;
  std::size_t i = 0;
  while (i < n) {
    while (i < n && s[i] == ' ') ++i;
    if (i == n) {
      out.read_past_end = true;
      break;
    }
    std::string item;
    if (s[i] == '"') {
      const std::size_t close = s.find('"', i + 1);
      if (close == std::string::npos) {
        item = s.substr(i + 1);
        i = n;
      } else {
        item = s.substr(i + 1, close - i - 1);
        i = close + 1;
        while (i < n && s[i] == ' ') ++i;
        skip_line_end_or_comma(i);
      }
    } else {
      while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
      std::size_t end = i;
      while (end < n && s[end] != ',' && s[end] != '\r') ++end;
      for (std::size_t k = i; k < end; ++k) {
        if (s[k] != '\n') item.push_back(s[k]);
      }
      item.erase(item.find_last_not_of(' ') + 1);
      i = end;
      skip_line_end_or_comma(i);
    }
    out.items.push_back(std::move(item));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte is how much of each item the direct reader keeps.
  const std::size_t keep = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Items expected = ReadItems(bytes);

  // The reader item by item.
  BytesInMemory source{std::string(bytes)};
  TextFile file(source);
  std::string item;
  std::size_t count = 0;
  bool read_past_end = false;
  while (!file.AtEnd()) {
    if (!file.ReadItem(item, keep)) {
      read_past_end = true;
      break;
    }
    PICKADORO_FUZZ_CHECK(count < expected.items.size());
    PICKADORO_FUZZ_CHECK(item == std::string_view(expected.items[count]).substr(0, keep));
    ++count;
  }
  PICKADORO_FUZZ_CHECK(count == expected.items.size());
  PICKADORO_FUZZ_CHECK(read_past_end == expected.read_past_end);

  // The loader: the first 53 characters of every item, lines 0 to 119 kept.
  std::string chart;
  const std::size_t kept = std::size_t{kChartLinesKept} * kChartLineLength;
  for (const std::string& whole : expected.items) {
    chart += whole.substr(0, std::min<std::size_t>(kChartLineLength, kept - chart.size()));
  }
  fuzz::FuzzPlatform platform;
  platform.PutFile(std::string(kWinChartFile), std::string(bytes));
  Console console(platform);
  std::string loaded;
  bool failed = false;
  try {
    LoadWinChart(console, loaded);
  } catch (const ProgramExit& exit) {
    PICKADORO_FUZZ_CHECK(exit.status != 0);
    failed = true;
  }
  PICKADORO_FUZZ_CHECK(failed == expected.read_past_end);
  PICKADORO_FUZZ_CHECK(loaded == chart);
  return 0;
}
