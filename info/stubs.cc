// Placeholders until the information screens are written.
#include "info/personal_numbers.h"
#include "info/rules.h"
#include "info/win_chart.h"

namespace pickadoro {

void ShowRules(Console&) {}
void ShowWinChart(Console&) {}
void PickPersonalNumbers(Console&) {}
void LoadWinChart(Console&, std::string&) {}
std::string ChartLine(const std::string&, int) { return {}; }

}  // namespace pickadoro
