// A page built without the win chart: the program finds no chart, as it would without wc.dat.
#include "web/built_in_chart.h"

namespace pickadoro {

std::optional<std::string_view> BuiltInChart() { return std::nullopt; }

}  // namespace pickadoro
