// The win chart loader and its 14-line viewer.
#include "info/win_chart.h"

#include <algorithm>
#include <cstddef>

#include "console/text_file.h"

namespace pickadoro {
namespace {

constexpr int kPageRow = 6;
constexpr int kPageColumn = 15;
constexpr int kPageLines = 14;
// The last view top: its page ends on chart line 119.
constexpr int kLastViewTop = 106;

constexpr std::size_t kKeptCharacters = std::size_t{kChartLinesKept} * kChartLineLength;

void DrawPage(Console& console, const std::string& chart, int view_top) {
  console.MoveCursor(kPageRow, kPageColumn);
  for (int i = 0; i < kPageLines; ++i) {
    console.WriteText(ChartLine(chart, view_top + i), LineEnd::kYes);
    console.MoveCursor(kKeep, kPageColumn);
  }
}

void DrawHints(Console& console) {
  console.MoveCursor(24, 28);
  console.SetColors(14, 1);
  console.WriteText("Press Esc or Q to exit.", LineEnd::kYes);
  console.MoveCursor(23, 25);
  console.WriteText("Use your arrow keys to scroll.", LineEnd::kYes);
  console.SetColors(15, 11);
}

}  // namespace

void LoadWinChart(Console& console, std::string& chart) {
  std::optional<std::filesystem::path> path = FindFile(console.file_search_path(), kWinChartFile);
  if (!path) console.FileFailure("File not found");
  TextFile file;
  if (file.Open(*path) != TextFile::OpenResult::kOpened) {
    console.FileFailure("File not readable");
  }
  const std::size_t start = chart.size();
  std::string item;
  // Read to the very end even once the kept lines are full: a bad ending
  // still fails, as it would with every item kept.
  while (!file.AtEnd()) {
    const std::size_t kept = chart.size() - start;
    const std::size_t room = kKeptCharacters - kept;
    if (!file.ReadItem(item, std::min<std::size_t>(kChartLineLength, room))) {
      console.FileFailure("Input past end");
    }
    chart += item;
  }
  if (file.failed()) console.FileFailure("File read error");
}

std::string ChartLine(const std::string& chart, int k) {
  if (k < 0) return {};
  const std::size_t from = std::size_t(k) * kChartLineLength;
  if (from >= chart.size()) return {};
  return chart.substr(from, kChartLineLength);
}

void ShowWinChart(Console& console) {
  console.SetColors(15, kKeep);
  std::string chart;
  LoadWinChart(console, chart);
  int view_top = 0;
  DrawPage(console, chart, view_top);
  DrawHints(console);
  for (;;) {
    std::string key = console.PollKey();
    if (key.empty()) continue;
    if (key == keys::kEsc || key == "q" || key == "Q") return;
    if (key == keys::kUp || key == "8") {
      if (view_top == 0) console.PlayErrorTone();
      if (view_top > 1) {
        --view_top;
        DrawPage(console, chart, view_top);
      } else {
        view_top = 0;
        DrawPage(console, chart, view_top);
        DrawHints(console);
      }
    } else if (view_top < kLastViewTop && (key == keys::kDown || key == "2")) {
      ++view_top;
      DrawPage(console, chart, view_top);
    } else {
      // At the last view top every key but the ways out and Up is refused, Down included.
      console.PlayErrorTone();
    }
  }
}

}  // namespace pickadoro
