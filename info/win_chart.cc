// The win chart loader and its 14-line viewer.
#include "info/win_chart.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/text_file.h"
#include "screen/facts.h"
#include "screen/keys.h"
#include "screen/wait.h"

namespace pickadoro {
namespace {

constexpr int kPageRow = 6;
constexpr int kPageColumn = 15;
constexpr int kPageLines = 14;
// The last view top: its page ends on chart line 119.
constexpr int kLastViewTop = 106;

constexpr std::size_t kKeptCharacters = std::size_t{kChartLinesKept} * kChartLineLength;

std::string_view ProblemMessage(FileProblem problem) {
  switch (problem) {
    case FileProblem::kNotFound:
      return "File not found";
    case FileProblem::kTooManyLinks:
      return "Too many links";
    case FileProblem::kTooLarge:
      return "File too large";
    case FileProblem::kReadError:
      return "File read error";
    case FileProblem::kNone:
    case FileProblem::kNotReadable:
      break;
  }
  return "File not readable";
}

void DrawPage(Console& console, const std::string& chart, int view_top) {
  console.MoveCursor(kPageRow, kPageColumn);
  ScreenNote& note = console.EditNote();
  note.chart.clear();
  note.chart_row = kPageRow;
  note.chart_col = kPageColumn;
  for (int i = 0; i < kPageLines; ++i) {
    std::string line = ChartLine(chart, view_top + i);
    console.WriteText(line, LineEnd::kYes);
    console.MoveCursor(kKeep, kPageColumn);
    note.chart.push_back(std::move(line));
  }
}

void DrawHints(Console& console) {
  console.MoveCursor(24, 28);
  console.SetColors(Color::kYellow, Color::kBlue);
  console.WriteText("Press Esc or Q to exit.", LineEnd::kYes);
  console.MoveCursor(23, 25);
  console.WriteText("Use your arrow keys to scroll.", LineEnd::kYes);
  console.SetColors(kChartLine, kWindowBackground);
}

}  // namespace

void LoadWinChart(Console& console, std::string& chart) {
  OpenedFile file = console.OpenFile(kWinChartFile);
  if (!file.bytes) console.FileFailure(ProblemMessage(file.problem));
  const std::size_t start = chart.size();
  std::string item;
  bool past_end = false;
  {
    TextFile text(*file.bytes);
    // Read to the very end even once the kept lines are full: a bad ending
    // still fails, as it would with every item kept.
    while (!past_end && !text.AtEnd()) {
      const std::size_t kept = chart.size() - start;
      const std::size_t room = kKeptCharacters - kept;
      past_end = !text.ReadItem(item, std::min<std::size_t>(kChartLineLength, room));
      chart += item;
    }
  }
  const FileProblem cut_short = file.bytes->problem();
  // Closed before a failure waits for its key.
  file.bytes.reset();
  // A file cut short says why before it counts as read past its end.
  if (cut_short != FileProblem::kNone) console.FileFailure(ProblemMessage(cut_short));
  if (past_end) console.FileFailure("Input past end");
}

std::string ChartLine(const std::string& chart, int k) {
  if (k < 0) return {};
  const std::size_t from = std::size_t(k) * kChartLineLength;
  if (from >= chart.size()) return {};
  std::string line = chart.substr(from, kChartLineLength);
  // The console moves to the next row on code 13; a chart line keeps to its own.
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

void ShowWinChart(Console& console) {
  console.SetColors(Color::kWhite, kKeep);
  std::string chart;
  LoadWinChart(console, chart);
  int view_top = 0;
  DrawPage(console, chart, view_top);
  DrawHints(console);
  console.Ask(ScreenKind::kChart, WaitsFor::kExitKey);
  for (;;) {
    const std::string key = WaitKey(console);
    if (IsExitKey(key)) return;
    if (IsUp(key)) {
      if (view_top == 0) console.PlayErrorTone();
      if (view_top > 1) {
        --view_top;
        DrawPage(console, chart, view_top);
      } else {
        view_top = 0;
        DrawPage(console, chart, view_top);
        DrawHints(console);
      }
    } else if (view_top < kLastViewTop && IsDown(key)) {
      ++view_top;
      DrawPage(console, chart, view_top);
    } else {
      // At the last view top every key but the ways out and Up is refused, Down included.
      console.PlayErrorTone();
    }
  }
}

}  // namespace pickadoro
