// The win chart: loading it from wc.dat, and the scrolling viewer.
#pragma once

#include <string>

#include "console/console.h"

namespace pickadoro {

inline constexpr int kChartLineLength = 53;

// Appends the first 53 characters of every item of wc.dat to chart. A missing
// file or a read past its end ends the program (Console::FileFailure).
void LoadWinChart(Console& console, std::string& chart);

// Chart line k (from 0): up to 53 characters of the chart from position 53k.
std::string ChartLine(const std::string& chart, int k);

// Shows the chart 14 lines at a time in the window the menu has drawn.
void ShowWinChart(Console& console);

}  // namespace pickadoro
