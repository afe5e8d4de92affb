// The win chart: loading it from wc.dat, and the scrolling viewer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace pickadoro {

inline constexpr int kChartLineLength = 53;
inline constexpr std::string_view kWinChartFile = "wc.dat";
// No screen shows a chart line past 119, so a loaded chart keeps lines 0 to 119 only.
inline constexpr int kChartLinesKept = 120;

// Appends the first 53 characters of every item of wc.dat (as the platform
// finds it) to chart. A missing or unreadable file, a link loop, one too large,
// or a read past its end, ends the program (Console::FileFailure); so does a
// signal that ends the program, at once, however long the file. The file is
// read to its end and closed before this returns.
void LoadWinChart(Console& console, std::string& chart);

// Chart line k (from 0): up to 53 characters of the chart from position 53k,
// a code 13 among them as a blank, so the line stays on its row.
std::string ChartLine(const std::string& chart, int k);

// Shows the chart 14 lines at a time in the window the menu has drawn.
void ShowWinChart(Console& console);

}  // namespace pickadoro
