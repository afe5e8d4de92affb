// The Y/N prompts and the clock line.
#include "screen/yes_no_prompt.h"

#include "console/number_format.h"
#include "screen/facts.h"

namespace pickadoro {
namespace {

constexpr int kClockRow = 3;
constexpr int kClockColumn = 29;
constexpr double kClockRefreshSeconds = 5;
// The refresh is due once more than the 5 seconds have passed; the platforms
// sleep in whole milliseconds, so a millisecond after them is the first moment
// one wake-up finds it due.
constexpr double kJustAfter = 0.001;

// "MM-DD-YYYY h:MM AM": the date, the 12-hour hour with its sign blank, the minutes.
std::string ClockLine(Console& console) {
  const std::string time = console.TimeText();
  const std::string date = console.DateText();
  int hour = static_cast<int>(NumberValue(time));
  const std::string minutes = time.substr(2, 3);
  const char* suffix = hour < 12 ? " AM" : " PM";
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  return date + NumberText(hour) + minutes + suffix;
}

// Run after each poll of a prompt. The reference is monotonic time, so
// midnight does not stop the refresh.
void RefreshClock(Console& console, double& reference) {
  const double now = console.Elapsed();
  if (now - reference > kClockRefreshSeconds) {
    reference = now;
    WriteClockLine(console);
    console.SetColors(Color::kWhite, Color::kBlue);
  }
}

}  // namespace

void WriteClockLine(Console& console) {
  console.SetColors(kClock, kScreenBackground);
  console.MoveCursor(kClockRow, kClockColumn);
  std::string line = ClockLine(console);
  console.WriteText(line);
  console.EditNote().clock = std::move(line);
  console.WriteText("   ", LineEnd::kYes);
}

Answer AskYesNo(Console& console, const std::function<void(const std::string& key)>& on_other_key) {
  for (;;) {
    double reference = console.Elapsed();
    std::string key;
    while (key.empty()) {
      // Until the next refresh is due only a key can change anything. Named
      // before each poll, never after the one that brings a key, so that the
      // moment does not outlive this loop and wake whatever polls next.
      console.WakeAt(reference + kClockRefreshSeconds + kJustAfter);
      key = console.PollKey();
      RefreshClock(console, reference);
    }
    if (key == "Y" || key == "y") return Answer::kYes;
    if (key == "N" || key == "n") return Answer::kNo;
    on_other_key(key);
  }
}

}  // namespace pickadoro
