// The win chart built into the page, when the page is built with one.
#pragma once

#include <optional>
#include <string_view>

namespace pickadoro {

// The bytes of data/wc.dat as the page was built; none for a page built without the chart.
std::optional<std::string_view> BuiltInChart();

}  // namespace pickadoro
